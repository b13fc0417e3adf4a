// Documents read with libxml2's push parser (libxml2_push.h), a conforming
// XML 1.0 parser that takes names by the fifth edition's rules (letters of
// every Unicode version), as the reader on Windows does. Names come as
// written, prefixes included, and the namespace rules are held once for
// every build (qualified_names.h). It keeps its own stack of open elements
// (no recursion on depth) and reads references in attribute values itself.
// A document type declaration stops it before any of its subset is read,
// so no entity is declared, none but XML's own is ever expanded, and
// nothing is fetched.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "xml/document_text.h"
#include "xml/libxml2_push.h"
#include "xml/qualified_names.h"
#include "xml/xml_document.h"
#include "xml/xml_space.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

// The parse in progress: libxml2's events go to the tree.
class Libxml2Reader final : private Libxml2PushEvents {
 public:
  explicit Libxml2Reader(std::string_view text)
      : text_(text), tree_(text.size()), push_(text, *this) {}

  XmlParseResult Run() {
    XmlParseResult result;
    if (push_.Run()) result.document = tree_.Finish();
    if (result.document != nullptr) return result;
    result.error = error_ ? std::move(error_info_)
                          : XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)};
    return result;
  }

 private:
  void Start(const xmlChar* name, const xmlChar** attributes) override {
    std::uint32_t count = 0;
    while (attributes != nullptr && attributes[2 * count] != nullptr) ++count;
    const std::size_t at = push_.StartTagOffset();
    if (!tree_.OpenNamed(NameIdOf(name), at, count)) {
      Refuse(TooDeepMessage(), at);
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      tree_.SetNamedAttribute(i, NameIdOf(attributes[2 * i]), Libxml2Text(attributes[2 * i + 1]));
    }
  }

  void End() override { tree_.Close(); }

  // The parser reads names into its dictionary, one text for each name
  // while the dictionary lives: the tree's number of a name seen lately is
  // kept by that text's address, until a dictionary is freed.
  std::uint32_t NameIdOf(const xmlChar* name) {
    // The dictionary packs its texts byte by byte: every bit of the address
    // counts.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name);
    KnownName& known = known_names_[(address * 0x9E3779B97F4A7C15u) >> (64 - kKnownNameBits)];
    if (known.text == name && name != nullptr) return known.id;
    const std::uint32_t id = tree_.NameId(Libxml2Text(name));
    if (name != nullptr && push_.InDictionary(name)) known = KnownName{name, id};
    return id;
  }
  void NamesFreed() override { known_names_.fill(KnownName{}); }

  // A document type declaration could declare entities, or name outside
  // files; it is refused before its subset is read.
  void Doctype() override {
    // Reported once past its name: point at where it starts.
    const std::size_t at = push_.Position();
    const std::size_t start = text_.rfind("<!DOCTYPE", at);
    Refuse("a document type declaration is not accepted",
           start == std::string_view::npos ? at : start);
  }

  // XML namespaces forbid a colon in a target, as the reader on Windows has it.
  void ProcessingInstruction(const xmlChar* target) override {
    const std::string_view name = Libxml2Text(target);
    if (name.find(':') == std::string_view::npos) return;
    // Reported once read whole: point at where it starts.
    const std::size_t at = push_.Position();
    const std::size_t start = text_.rfind("<?" + std::string(name), at);
    Refuse("colons are forbidden from PI names '" + std::string(name) + "'",
           start == std::string_view::npos ? at : start);
  }

  // The first fatal error stands: the parser gives up there.
  void FatalError(const xmlError& error) override {
    error_ = true;
    error_info_ = Error(error);
  }

  XmlParseError Error(const xmlError& error) const {
    std::size_t at = push_.Position();
    switch (error.code) {
      case XML_ERR_TAG_NAME_MISMATCH: {
        // Reported past the end tag, which holds no '<': placed at its name.
        const std::size_t tag = text_.rfind("</", at);
        return XmlParseError{
            tag == std::string_view::npos ? at : tag + 2, true,
            TagMismatchMessage(tree_, text_, error.str2 != nullptr ? error.str2 : "")};
      }
      case XML_ERR_ATTRIBUTE_REDEFINED:
        at = RedefinedAttributeAt(at, error.str1 != nullptr ? error.str1 : "");
        break;
      case XML_ERR_DOCUMENT_END:
      case XML_ERR_TAG_NOT_FINISHED:
        // Given its parts, the parser takes the text's end inside a piece
        // for content after the document: it is the end of that piece, or
        // of an element, that is missing.
        if (push_.Context().instate == XML_PARSER_CDATA_SECTION) {
          return XmlParseError{text_.size(), true, "CData section not finished"};
        }
        if (tree_.Innermost() != nullptr || tree_.Document().nodes.size() == 0) {
          return XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)};
        }
        break;
      case XML_ERR_DOCUMENT_EMPTY:
        // Its words when text comes before the top element, as it has them
        // reading a whole text at once.
        if (std::find_if_not(text_.begin(), text_.end(), IsXmlSpace) != text_.end()) {
          return XmlParseError{at, true, "Start tag expected, '<' not found"};
        }
        break;
      default:
        break;
    }
    std::string message = error.message != nullptr ? error.message : "not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    return XmlParseError{at, true, std::move(message)};
  }

  // The parser reports an attribute given twice past its value, which
  // holds no quote of its own kind: placed at its name.
  std::size_t RedefinedAttributeAt(std::size_t at, std::string_view name) const {
    if (at < 2 || (text_[at - 1] != '"' && text_[at - 1] != '\'')) return at;
    std::size_t i = text_.rfind(text_[at - 1], at - 2);
    if (i == std::string_view::npos) return at;
    while (i > 0 && IsXmlSpace(text_[i - 1])) --i;
    if (i == 0 || text_[i - 1] != '=') return at;
    --i;
    while (i > 0 && IsXmlSpace(text_[i - 1])) --i;
    if (i < name.size() || text_.compare(i - name.size(), name.size(), name) != 0) return at;
    return i - name.size();
  }

  // Stops the parse: well-formed or not, the document is not read.
  void Refuse(std::string message, std::size_t at) {
    if (!error_) {
      error_ = true;
      error_info_ = XmlParseError{at, true, std::move(message)};
    }
    push_.Stop();
  }

  struct KnownName {
    const xmlChar* text = nullptr;
    std::uint32_t id = 0;
  };
  static constexpr unsigned kKnownNameBits = 8;
  static constexpr std::size_t kKnownNames = std::size_t{1} << kKnownNameBits;

  std::string_view text_;
  XmlTreeBuilder tree_;
  std::array<KnownName, kKnownNames> known_names_{};
  bool error_ = false;
  XmlParseError error_info_;
  Libxml2Push push_;
};

}  // namespace

XmlParseResult ParseXmlDocument(const void* bytes, std::size_t length, bool detect) {
  std::string converted;
  const std::string_view text = DocumentText(bytes, length, detect, converted);
  // What every build refuses whatever its parser would take (document_text.h,
  // qualified_names.h).
  if (auto refused = CheckDocumentText(text)) return XmlParseResult{nullptr, std::move(*refused)};
  XmlParseResult result = Libxml2Reader(text).Run();
  RefuseUnqualifiedNames(result);
  return result;
}

}  // namespace nimbo::internal
