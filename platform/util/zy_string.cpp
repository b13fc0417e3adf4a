/*
 * Implements an owning wide string with value copies, cheap moves and a small formatter. An empty
 * string has a null buffer and length zero; any other has a buffer one character longer than its
 * length, closed by a zero. Copies, assignments from text and formatted results go through Assign,
 * which swaps in a freshly filled buffer.
 */
#include "nimbo/zy_string.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>

namespace {

// Stands in for the null buffer of an empty string; it is shared, so it must not be freed.
const wchar_t kEmpty[1] = {L'\0'};

std::size_t TextLength(const wchar_t* text) {
  return text == nullptr ? 0 : std::wcslen(text);
}

void AppendDecimal(std::wstring& out, std::uint64_t value) {
  // Room enough, since the largest 64-bit value has 20 digits.
  wchar_t digits[24];
  int n = 0;
  // Digits come out lowest first and are appended in reverse: 307 is stored as 7, 0, 3. The body
  // runs at least once, so zero gives one digit.
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

CZyStringW::CZyStringW() noexcept : data_(nullptr), length_(0) {}

// Delegating to the default constructor makes data_ null first, which matters because Assign
// deletes the old buffer.
CZyStringW::CZyStringW(const wchar_t* text) : CZyStringW() {
  Assign(text, TextLength(text));
}

CZyStringW::CZyStringW(const wchar_t* text, std::size_t length) : CZyStringW() {
  Assign(text, text == nullptr ? 0 : length);
}

CZyStringW::CZyStringW(const CZyStringW& other) : CZyStringW() {
  Assign(other.data_, other.length_);
}

// The source is left as a valid empty string, so only one object frees the buffer.
CZyStringW::CZyStringW(CZyStringW&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)) {}

CZyStringW::~CZyStringW() {
  delete[] data_;
}

CZyStringW& CZyStringW::operator=(const CZyStringW& other) {
  if (this != &other) Assign(other.data_, other.length_);
  return *this;
}

CZyStringW& CZyStringW::operator=(CZyStringW&& other) noexcept {
  if (this != &other) {
    delete[] data_;
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

CZyStringW& CZyStringW::operator=(const wchar_t* text) {
  Assign(text, TextLength(text));
  return *this;
}

const wchar_t* CZyStringW::GetString() const noexcept {
  return data_ == nullptr ? kEmpty : data_;
}

void CZyStringW::Empty() noexcept {
  delete[] data_;
  data_ = nullptr;
  length_ = 0;
}

// The new buffer is filled before the old one goes, so text may point into
// this string.
void CZyStringW::Assign(const wchar_t* text, std::size_t length) {
  // Length zero keeps this null, so no buffer is held for an empty text. If the allocation throws,
  // the string is unchanged.
  wchar_t* fresh = nullptr;
  if (length > 0) {
    fresh = new wchar_t[length + 1];
    std::wmemcpy(fresh, text, length);
    fresh[length] = L'\0';
  }
  delete[] data_;
  data_ = fresh;
  length_ = length;
}

void CZyStringW::Append(const wchar_t* text, std::size_t length) {
  if (text == nullptr || length == 0) return;
  // Both parts are copied before the old buffer is deleted, so text may point into this string.
  // Appending 3 characters to 2 allocates 6, one for the closing zero.
  auto* fresh = new wchar_t[length_ + length + 1];
  if (length_ > 0) std::wmemcpy(fresh, data_, length_);
  std::wmemcpy(fresh + length_, text, length);
  fresh[length_ + length] = L'\0';
  delete[] data_;
  data_ = fresh;
  length_ += length;
}

void CZyStringW::Append(const wchar_t* text) {
  Append(text, TextLength(text));
}

void CZyStringW::Format(const wchar_t* format, ...) {
  std::va_list args;
  va_start(args, format);
  // va_end has to run on every way out, and FormatV can throw when memory runs out.
  try {
    FormatV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CZyStringW::FormatV(const wchar_t* format, std::va_list args) {
  // The result is built apart from the string, so an argument may be this string's own text.
  std::wstring out;
  for (const wchar_t* p = format == nullptr ? kEmpty : format; *p != L'\0'; ++p) {
    if (*p != L'%') {
      out.push_back(*p);
      continue;
    }
    // Reading p[1] stays in bounds: after a final percent sign it is the closing zero, which takes
    // the default branch.
    switch (p[1]) {
      case L's': {
        const wchar_t* text = va_arg(args, const wchar_t*);
        if (text != nullptr) out.append(text);
        // Skips the conversion letter; the loop's own step skips the percent sign.
        ++p;
        break;
      }
      case L'u':
        AppendDecimal(out, static_cast<std::uint32_t>(va_arg(args, unsigned int)));
        ++p;
        break;
      case L'd': {
        const auto value = static_cast<std::int32_t>(va_arg(args, int));
        // The sign is written here and the digits below are of the magnitude: -5 gives a minus,
        // then 5.
        if (value < 0) out.push_back(L'-');
        // The magnitude of INT32_MIN does not fit an int32_t, so widen first.
        AppendDecimal(out,
                      static_cast<std::uint64_t>(value < 0 ? -static_cast<std::int64_t>(value)
                                                           : static_cast<std::int64_t>(value)));
        ++p;
        break;
      }
      case L'%':
        out.push_back(L'%');
        ++p;
        break;
      default:
        // Not a conversion of ours: the percent sign stands as it is, and so
        // does whatever follows it.
        out.push_back(L'%');
        break;
    }
  }
  Assign(out.data(), out.size());
}

bool CZyStringW::operator==(const CZyStringW& other) const noexcept {
  // Lengths are compared first, so wmemcmp stays inside both buffers, and zeros within the text
  // count as characters.
  return length_ == other.length_ && std::wmemcmp(GetString(), other.GetString(), length_) == 0;
}

// A null text has length zero and so equals an empty string.
bool CZyStringW::operator==(const wchar_t* text) const noexcept {
  const std::size_t length = TextLength(text);
  return length_ == length &&
         std::wmemcmp(GetString(), text == nullptr ? kEmpty : text, length) == 0;
}
