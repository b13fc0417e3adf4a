/*
 * Fills address templates from a set of named properties. Properties are set first; DoFormat then
 * scans the pattern once, replacing {Name} with a value and {?A,B} or {&A,B} with a query list,
 * and stores the result so that it can return a plain pointer. Values go in exactly as stored,
 * with no percent-encoding, and are not scanned for placeholders themselves.
 */
#include "nimbo/zy_fmt_string.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Appends `piece`, checking the bound first, so that the text never grows
// past it.
void Append(std::wstring& out, std::wstring_view piece) {
  // Subtracting from the limit cannot wrap, since out never exceeds it.
  if (piece.size() > CFmtString::kMaxLength - out.size()) {
    throw std::length_error("the filled address template would be longer than " +
                            std::to_string(CFmtString::kMaxLength) +
                            " characters, the template formatter's limit");
  }
  out.append(piece);
}

void Append(std::wstring& out, wchar_t c) {
  Append(out, std::wstring_view(&c, 1));
}

}  // namespace

struct CFmtString::Impl {
  // The transparent comparison lets Find search by a view without building a string.
  std::map<std::wstring, std::wstring, std::less<>> properties;
  std::deque<std::wstring> results;  // a deque keeps earlier results in place

  const std::wstring* Find(std::wstring_view name) const {
    const auto found = properties.find(name);
    return found == properties.end() ? nullptr : &found->second;
  }

  // "{?A,B}" and "{&A,B}": name=value pairs of the listed properties that are set.
  void AppendQuery(std::wstring& out, wchar_t lead, std::wstring_view names) const {
    // Tracks the first pair written, not the first name listed: if only B is set, to 2, {?A,B}
    // gives ?B=2.
    bool first = true;
    while (true) {
      const std::size_t comma = names.find(L',');
      // For the last name comma is npos, and substr then takes all that is left.
      const std::wstring_view name = names.substr(0, comma);
      if (const std::wstring* value = Find(name)) {
        Append(out, first ? lead : L'&');
        Append(out, name);
        Append(out, L'=');
        Append(out, *value);
        first = false;
      }
      if (comma == std::wstring_view::npos) break;
      names.remove_prefix(comma + 1);
    }
  }

  std::wstring Fill(std::wstring_view pattern) const {
    std::wstring out;
    out.reserve(std::min(pattern.size(), kMaxLength));
    std::size_t i = 0;
    while (i < pattern.size()) {
      const wchar_t c = pattern[i];
      const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
      // Checked before placeholders, so a doubled brace is an escape: {{A}} gives the text {A}.
      if ((c == L'{' || c == L'}') && doubled) {
        Append(out, c);
        i += 2;
        continue;
      }
      // A single closing brace outside a placeholder also lands here and is copied as text.
      if (c != L'{') {
        Append(out, c);
        ++i;
        continue;
      }
      const std::size_t close = pattern.find(L'}', i + 1);
      if (close == std::wstring_view::npos) {
        // An opening brace that is never closed is no placeholder, so the rest of the pattern is
        // copied as it stands.
        Append(out, pattern.substr(i));
        break;
      }
      const std::wstring_view body = pattern.substr(i + 1, close - i - 1);
      if (!body.empty() && (body[0] == L'?' || body[0] == L'&')) {
        AppendQuery(out, body[0], body.substr(1));
      } else if (const std::wstring* value = Find(body)) {
        Append(out, *value);
      }
      i = close + 1;
    }
    return out;
  }
};

CFmtString::CFmtString() : impl_(new Impl()) {}

CFmtString::~CFmtString() {
  delete impl_;
}

int CFmtString::PropertyStr(const wchar_t* name, const wchar_t* value) {
  if (name == nullptr || *name == L'\0') return 0;
  impl_->properties[name] = value == nullptr ? L"" : value;
  return 1;
}

// The pointer is into the stored value, so setting the same property again can invalidate it.
const wchar_t* CFmtString::GetProperty(const wchar_t* name) const {
  if (name == nullptr) return nullptr;
  const std::wstring* value = impl_->Find(name);
  return value == nullptr ? nullptr : value->c_str();
}

std::size_t CFmtString::PropertyCount() const {
  return impl_->properties.size();
}

// The returned text lives as long as the formatter, and each call adds one more that is kept until
// then. If Fill throws, nothing is added.
const wchar_t* CFmtString::DoFormat(const wchar_t* pattern) {
  impl_->results.push_back(impl_->Fill(pattern == nullptr ? L"" : pattern));
  return impl_->results.back().c_str();
}
