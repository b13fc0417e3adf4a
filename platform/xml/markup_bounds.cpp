#include "xml/markup_bounds.h"

#include <array>
#include <string>
#include <utility>

#include "xml_space.h"

namespace nimbo::internal {

namespace {

// What ends a name inside a tag, well-formed or not: a table, since the
// scan asks it of every byte of every tag.
constexpr auto kEndsTagName = [] {
  std::array<bool, 256> ends{};
  for (const char c : {' ', '\t', '\r', '\n', '=', '/', '>', '<', '"', '\''}) {
    ends[static_cast<unsigned char>(c)] = true;
  }
  return ends;
}();

bool EndsTagName(char c) {
  return kEndsTagName[static_cast<unsigned char>(c)];
}

// What ends the name of a reference after its '&'.
bool EndsReferenceName(char c) {
  return IsXmlSpace(c) || c == ';' || c == '<' || c == '&' || c == '"' || c == '\'';
}

XmlParseError Refusal(std::size_t at, std::string message) {
  return XmlParseError{at, true, std::move(message)};
}

XmlParseError NameTooLong(std::size_t at) {
  return Refusal(at, "a name is longer than " + std::to_string(kMaxXmlName) + " bytes");
}

class MarkupScan {
 public:
  explicit MarkupScan(std::string_view text) : text_(text) {}

  std::size_t PieceEnd(std::size_t at) { return text_[at] == '<' ? MarkupEnd(at) : TextEnd(at); }

  std::optional<XmlParseError> Run() {
    std::size_t at = 0;
    while (at < text_.size()) {
      const std::size_t end = PieceEnd(at);
      if (refusal_) return refusal_;
      if (end - at > kMaxXmlPiece) {
        return Refusal(at, "a piece of the document is longer than " +
                               std::to_string(kMaxXmlPiece) + " bytes");
      }
      at = end;
    }
    return std::nullopt;
  }

 private:
  bool Opens(std::size_t at, std::string_view opening) const {
    return text_.compare(at, opening.size(), opening) == 0;
  }

  // Past `closing`, searched from `from`; the text's end without it.
  std::size_t Past(std::size_t from, std::string_view closing) const {
    const std::size_t found = text_.find(closing, from);
    return found == std::string_view::npos ? text_.size() : found + closing.size();
  }

  // The text from `at` to the next '<', its references' names bounded.
  std::size_t TextEnd(std::size_t at) {
    const std::size_t found = text_.find('<', at);
    const std::size_t end = found == std::string_view::npos ? text_.size() : found;
    CheckReferences(at, end);
    return end;
  }

  // A piece of markup at '<'.
  std::size_t MarkupEnd(std::size_t at) {
    // Tags, the most of any document, open with neither.
    if (at + 1 >= text_.size() || (text_[at + 1] != '!' && text_[at + 1] != '?')) {
      return TagEnd(at);
    }
    if (Opens(at, "<!--")) return Past(at + 4, "-->");
    if (Opens(at, "<![CDATA[")) return Past(at + 9, "]]>");
    if (Opens(at, "<?")) {
      std::size_t target_end = at + 2;
      while (target_end < text_.size() && !IsXmlSpace(text_[target_end]) &&
             !Opens(target_end, "?>")) {
        ++target_end;
      }
      if (target_end - (at + 2) > kMaxXmlName) refusal_ = NameTooLong(at + 2);
      return Past(target_end, "?>");
    }
    return TagEnd(at);
  }

  // A start or end tag (or a declaration) from its '<' to its '>': its
  // names, its values' references and the namespaces it declares bounded.
  // A '<' outside a value ends it too, as it ends a value: either is
  // malformed, and so is a tag the text ends in.
  std::size_t TagEnd(std::size_t at) {
    std::size_t i = at + 1;
    std::string_view name;  // the last one before a value
    std::size_t values = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '>') return i + 1;
      if (c == '<') return i;
      if (c == '"' || c == '\'') {
        if (++values > kMaxXmlAttributes) {
          // At the attribute's name, or its value when it has none.
          const std::size_t named =
              name.empty() ? i : static_cast<std::size_t>(name.data() - text_.data());
          refusal_ = Refusal(named, "an element has more than " +
                                        std::to_string(kMaxXmlAttributes) + " attributes");
          return i;
        }
        std::size_t close = i + 1;
        while (close < text_.size() && text_[close] != c && text_[close] != '<') ++close;
        CheckReferences(i + 1, close);
        if ((name == "xmlns" || name.substr(0, 6) == "xmlns:") &&
            close - (i + 1) > kMaxNamespaceName && !refusal_) {
          refusal_ = Refusal(i + 1, "a namespace name is longer than " +
                                        std::to_string(kMaxNamespaceName) + " bytes");
        }
        if (refusal_) return close;
        i = close < text_.size() && text_[close] == c ? close + 1 : close;
        continue;
      }
      if (EndsTagName(c)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text_.size() && !EndsTagName(text_[end])) ++end;
      if (end - i > kMaxXmlName) {
        refusal_ = NameTooLong(i);
        return end;
      }
      name = text_.substr(i, end - i);
      i = end;
    }
    return i;
  }

  // The names of the entity references in [at, end); a character
  // reference (`&#...;`) names no entity.
  void CheckReferences(std::size_t at, std::size_t end) {
    const std::string_view range = text_.substr(0, end);  // no search past it
    for (std::size_t i = range.find('&', at); i < end && !refusal_; i = range.find('&', i)) {
      ++i;
      const std::size_t name_at = i;
      while (i < end && !EndsReferenceName(text_[i])) ++i;
      if (i - name_at > kMaxXmlName && text_[name_at] != '#') refusal_ = NameTooLong(name_at);
    }
  }

  std::string_view text_;
  std::optional<XmlParseError> refusal_;
};

}  // namespace

std::optional<XmlParseError> CheckMarkupBounds(std::string_view text) {
  return MarkupScan(text).Run();
}

std::size_t XmlPieceEnd(std::string_view text, std::size_t at) {
  return at < text.size() ? MarkupScan(text).PieceEnd(at) : text.size();
}

}  // namespace nimbo::internal
