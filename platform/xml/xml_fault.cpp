#include "xml/xml_fault.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "xml/xml_text_position.h"
#include "xml/xml_tree.h"
#include "xml_space.h"

namespace nimbo::internal {

namespace {

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A byte of an XML name, read loosely: the parser judges names, the scan
// only needs to know where one ends.
bool IsNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == ':' || c == '-' || c == '.' || byte >= 0x80;
}

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 && !IsXmlSpace(c);
}

XmlFault FaultAt(XmlFaultKind kind, std::size_t offset, std::string_view name = {},
                 std::size_t opened = 0, std::string_view closing = {}) {
  XmlFault fault;
  fault.kind = kind;
  fault.offset = offset;
  fault.name = name;
  fault.opened = opened;
  fault.closing = closing;
  return fault;
}

// A fault, and where the markup or text holding it starts: a parser that
// reads a construct whole reports its start.
struct ScannedFault {
  XmlFault fault;
  std::size_t construct = 0;
};

// The scan: markup in document order, a stack of the open elements, and
// the first '&' that starts no reference or names an entity XML does not
// define, or '<' in an attribute value. It stops, finding nothing, at what
// it does not follow, and at a few other faults that could come first (a
// control character, a reference to a character XML does not allow,
// nesting deeper than the parser reads).
class FaultScanner {
 public:
  explicit FaultScanner(std::string_view text) : text_(text) {}

  std::optional<ScannedFault> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // Text outside the top element, or a second one, comes first.
      if (open_.empty() && c != '<' && !IsXmlSpace(c)) return std::nullopt;
      if (c == '&') {
        const std::size_t reference = at_;
        switch (SkipReference()) {
          case Reference::kRead:
            break;
          case Reference::kNone:
            return ScannedFault{FaultAt(XmlFaultKind::kBareAmpersand, reference), reference};
          case Reference::kUndefined:
            return ScannedFault{UndefinedEntity(reference), reference};
          case Reference::kRefused:
            return std::nullopt;
        }
      } else if (c == '<') {
        if (!Markup()) {  // the scan ends there
          if (!has_fault_) return std::nullopt;
          return fault_;
        }
      } else if (IsControl(c)) {
        return std::nullopt;
      } else {
        ++at_;
      }
    }
    // The text ends with elements open: the parser stops at the end.
    if (open_.empty()) return std::nullopt;
    const OpenElement& open = open_.back();
    return ScannedFault{FaultAt(XmlFaultKind::kNeverClosed, text_.size(), open.name, open.offset),
                        text_.size()};
  }

 private:
  struct OpenElement {
    std::string_view name;
    std::size_t offset;  // of its '<'
  };

  std::string_view NameAt(std::size_t from) const {
    std::size_t end = from;
    while (end < text_.size() && IsNameByte(text_[end])) ++end;
    return text_.substr(from, end - from);
  }

  enum class Reference {
    kRead,       // moved past it
    kNone,       // a '&' that starts none
    kUndefined,  // "&name;" with a name XML does not define
    kRefused,    // a character XML does not allow, which the parser refuses first
  };

  // Moves past the reference at '&': "&name;", "&#digits;" or "&#xhex;".
  Reference SkipReference() {
    std::size_t i = at_ + 1;
    bool refused = false;
    bool undefined = false;
    if (i < text_.size() && text_[i] == '#') {
      ++i;
      const bool hex = i < text_.size() && text_[i] == 'x';
      if (hex) ++i;
      const std::size_t digits = i;
      std::uint32_t value = 0;
      for (; i < text_.size() && (hex ? IsHexDigit(text_[i]) : IsAsciiDigit(text_[i])); ++i) {
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + DigitValue(text_[i]);
      }
      if (i == digits) return Reference::kNone;
      refused = !IsXmlCharacter(value);
    } else {
      const std::size_t name = i;
      while (i < text_.size() && IsNameByte(text_[i])) ++i;
      if (i == name) return Reference::kNone;
      undefined = !IsPredefinedEntity(text_.substr(name, i - name));
    }
    if (i >= text_.size() || text_[i] != ';') return Reference::kNone;
    if (refused) return Reference::kRefused;
    if (undefined) return Reference::kUndefined;
    at_ = i + 1;
    return Reference::kRead;
  }

  // The reference "&name;" at `at`, known to name no entity XML defines.
  XmlFault UndefinedEntity(std::size_t at) const {
    const std::size_t end = text_.find(';', at);
    return FaultAt(XmlFaultKind::kUndefinedEntity, at, text_.substr(at + 1, end - at - 1));
  }

  static std::uint32_t DigitValue(char c) {
    if (IsAsciiDigit(c)) return static_cast<std::uint32_t>(c - '0');
    return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
  }

  static bool IsXmlCharacter(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  }

  static bool IsPredefinedEntity(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
  }

  void Found(ScannedFault fault) {
    fault_ = fault;
    has_fault_ = true;
  }

  // Moves past "<...": false when the scan stops there, with `fault_` set
  // when it found one of its faults.
  bool Markup() {
    const std::string_view rest = text_.substr(at_);
    if (rest.starts_with("<!--")) return SkipPast(at_ + 4, "-->");
    if (rest.starts_with("<![CDATA[")) return SkipPast(at_ + 9, "]]>");
    if (rest.starts_with("<?")) return SkipPast(at_ + 2, "?>");
    if (rest.starts_with("<!")) return SkipPast(at_ + 2, ">");
    if (rest.starts_with("</")) return EndTag();
    return StartTag();
  }

  bool SkipPast(std::size_t from, std::string_view end) {
    const std::size_t found = text_.find(end, from);
    if (found == std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }

  bool EndTag() {
    const std::size_t name_at = at_ + 2;
    const std::string_view name = NameAt(name_at);
    if (name.empty() || open_.empty()) return false;
    const OpenElement& open = open_.back();
    if (open.name != name) {
      Found(ScannedFault{
          FaultAt(XmlFaultKind::kClosedOutOfOrder, name_at, open.name, open.offset, name), at_});
      return false;
    }
    open_.pop_back();
    top_read_ = open_.empty();
    return SkipPast(name_at + name.size(), ">");
  }

  bool StartTag() {
    const std::size_t tag = at_;
    const std::string_view name = NameAt(tag + 1);
    if (name.empty() || (open_.empty() && top_read_)) return false;
    std::size_t i = tag + 1 + name.size();
    for (;;) {
      const std::size_t before_space = i;
      while (i < text_.size() && IsXmlSpace(text_[i])) ++i;
      if (i >= text_.size()) return false;
      if (text_[i] == '>') {
        if (open_.size() == nimbo::internal::kMaxXmlDepth) return false;
        open_.push_back(OpenElement{name, tag});
        at_ = i + 1;
        return true;
      }
      if (text_.substr(i).starts_with("/>")) {
        top_read_ = top_read_ || open_.empty();
        at_ = i + 2;
        return true;
      }
      // An attribute: NAME = "VALUE", after white space.
      const std::string_view attribute = NameAt(i);
      if (attribute.empty() || i == before_space) return false;
      i += attribute.size();
      while (i < text_.size() && IsXmlSpace(text_[i])) ++i;
      if (i >= text_.size() || text_[i] != '=') return false;
      ++i;
      while (i < text_.size() && IsXmlSpace(text_[i])) ++i;
      if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
      const char quote = text_[i++];
      while (i < text_.size() && text_[i] != quote) {
        if (text_[i] == '<') {
          Found(ScannedFault{FaultAt(XmlFaultKind::kLessThanInAttribute, i), tag});
          return false;
        }
        if (IsControl(text_[i])) return false;
        if (text_[i] == '&') {
          at_ = i;
          switch (SkipReference()) {
            case Reference::kRead:
              break;
            case Reference::kNone:
              Found(ScannedFault{FaultAt(XmlFaultKind::kBareAmpersand, i), tag});
              return false;
            case Reference::kUndefined:
              Found(ScannedFault{UndefinedEntity(i), tag});
              return false;
            case Reference::kRefused:
              return false;
          }
          i = at_;
        } else {
          ++i;
        }
      }
      if (i >= text_.size()) return false;
      ++i;  // past the closing quote
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<OpenElement> open_;
  ScannedFault fault_;  // when has_fault_
  bool has_fault_ = false;
  bool top_read_ = false;  // the top element has ended
};

// Whether a parser that stopped at `stopped` stopped for the fault in the
// construct starting at `construct` (`stopped` is before it). A parser that
// reads a construct whole reports where it starts, or the end of the one
// before (the last character it took), white space between; or, when its
// columns are lost on a line, that line's start with plain text up to the
// construct.
bool StoppedForConstruct(std::string_view text, std::size_t stopped, std::size_t construct) {
  std::size_t i = stopped;
  if (text[i] == '>') ++i;
  while (i < construct && IsXmlSpace(text[i])) ++i;
  if (i == construct) return true;
  if (stopped != 0 && !EndsXmlLine(text, stopped - 1)) return false;
  for (i = stopped; i < construct; ++i) {
    if (text[i] == '<' || text[i] == '>' || IsControl(text[i]) || EndsXmlLine(text, i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

XmlErrorPlace PlaceXmlError(std::string_view text, std::optional<std::size_t> parser_offset) {
  std::optional<ScannedFault> found = FaultScanner(text).Run();
  // The parser stops at the first fault it meets, at or soon after it: a
  // mistake after that place is not the one it refused.
  if (!found || (parser_offset && found->fault.offset > *parser_offset &&
                 !StoppedForConstruct(text, *parser_offset, found->construct))) {
    return XmlErrorPlace{parser_offset, std::nullopt};
  }
  return XmlErrorPlace{found->fault.offset, found->fault};
}

}  // namespace nimbo::internal
