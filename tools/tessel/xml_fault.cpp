#include "xml_fault.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "xml/xml_text_position.h"
#include "xml/xml_tree.h"

namespace tessel::cli {

using nimbo::internal::EndsXmlLine;
using nimbo::internal::XmlPositionOf;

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

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 && !IsXmlSpace(c);
}

// A fault, and where the markup or text holding it starts: a parser that
// reads a construct whole reports its start.
struct ScannedFault {
  XmlFault fault;
  std::size_t construct = 0;
};

// The scan: markup in document order, a stack of the open elements, and
// the first '&' that starts no reference or '<' in an attribute value. It
// stops, finding nothing, at what it does not follow, and at a few other
// faults that could come first (a control character, a reference to an
// entity XML does not define, nesting deeper than the parser reads).
class FaultScanner {
 public:
  explicit FaultScanner(std::string_view text) : text_(text) {}

  std::optional<ScannedFault> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // Text outside the top element, or a second one, comes first.
      if (open_.empty() && c != '<' && !IsXmlSpace(c)) return std::nullopt;
      if (c == '&') {
        if (!SkipReference()) return ScannedFault{BareAmpersand(), at_};
        if (stopped_) return std::nullopt;
      } else if (c == '<') {
        if (!Markup()) return std::exchange(fault_, std::nullopt);
      } else if (IsControl(c)) {
        return std::nullopt;
      } else {
        ++at_;
      }
    }
    // The text ends with elements open: the parser stops at the end.
    if (open_.empty()) return std::nullopt;
    const OpenElement& open = open_.back();
    return ScannedFault{
        XmlFault{text_.size(), "<" + std::string(open.name) + ">, opened at line " +
                                   std::to_string(LineOf(open.offset)) +
                                   ", is never closed: add </" + std::string(open.name) + ">"},
        text_.size()};
  }

 private:
  struct OpenElement {
    std::string_view name;
    std::size_t offset;  // of its '<'
  };

  std::size_t LineOf(std::size_t offset) const { return XmlPositionOf(text_, offset).line; }

  std::string_view NameAt(std::size_t from) const {
    std::size_t end = from;
    while (end < text_.size() && IsNameByte(text_[end])) ++end;
    return text_.substr(from, end - from);
  }

  // Moves past the reference at '&': "&name;", "&#digits;" or "&#xhex;".
  // False when none is written there; `stopped_` when one is, but names an
  // entity XML does not define or a character that cannot be (the parser
  // refuses those first).
  bool SkipReference() {
    std::size_t i = at_ + 1;
    if (i < text_.size() && text_[i] == '#') {
      ++i;
      const bool hex = i < text_.size() && text_[i] == 'x';
      if (hex) ++i;
      const std::size_t digits = i;
      std::uint32_t value = 0;
      for (; i < text_.size() && (hex ? IsHexDigit(text_[i]) : IsAsciiDigit(text_[i])); ++i) {
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + DigitValue(text_[i]);
      }
      if (i == digits) return false;
      stopped_ = !IsXmlCharacter(value);
    } else {
      const std::size_t name = i;
      while (i < text_.size() && IsNameByte(text_[i])) ++i;
      if (i == name) return false;
      stopped_ = !IsPredefinedEntity(text_.substr(name, i - name));
    }
    if (i >= text_.size() || text_[i] != ';') return false;
    at_ = i + 1;
    return true;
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

  XmlFault BareAmpersand() const {
    return XmlFault{at_,
                    "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
                    "character itself"};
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
      fault_ = ScannedFault{
          XmlFault{name_at, "<" + std::string(open.name) + ">, opened at line " +
                                std::to_string(LineOf(open.offset)) +
                                ", is still open: close it with </" + std::string(open.name) +
                                "> before </" + std::string(name) + ">"},
          at_};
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
          fault_ = ScannedFault{
              XmlFault{i, "a \"<\" cannot stand in an attribute value: write \"&lt;\""}, tag};
          return false;
        }
        if (IsControl(text_[i])) return false;
        if (text_[i] == '&') {
          at_ = i;
          if (!SkipReference()) {
            fault_ = ScannedFault{BareAmpersand(), tag};
            return false;
          }
          if (stopped_) return false;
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
  std::optional<ScannedFault> fault_;
  bool stopped_ = false;   // at a reference the parser refuses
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

std::optional<XmlFault> FindXmlFault(std::string_view text,
                                     std::optional<std::size_t> parser_offset) {
  std::optional<ScannedFault> found = FaultScanner(text).Run();
  if (!found) return std::nullopt;
  // The parser stops at the first fault it meets, at or soon after it: a
  // mistake after that place is not the one it refused.
  if (parser_offset && found->fault.offset > *parser_offset &&
      !StoppedForConstruct(text, *parser_offset, found->construct)) {
    return std::nullopt;
  }
  return std::move(found->fault);
}

}  // namespace tessel::cli
