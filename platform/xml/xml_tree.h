// The tree a parser's events build (xml_document.h): elements and their
// texts in arenas, which free them all at once, however deep they nest.
// Parsers report elements as they open and close; nothing here recurses on
// depth.

#ifndef TESSEL_PLATFORM_XML_XML_TREE_H_
#define TESSEL_PLATFORM_XML_XML_TREE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_document.h"

namespace nimbo::internal {

struct XmlNode {
  const char* name;
  XmlAttribute* attributes;
  std::uint32_t attribute_count;
  XmlNode* first_child;
  XmlNode* next_sibling;
  std::size_t offset;
};

class XmlDocument {
 public:
  // Sized from the text's length, so that a large document takes few large
  // blocks.
  explicit XmlDocument(std::size_t text_length);

  // Elements apart from texts, so that walking siblings stays in few cache
  // lines.
  std::pmr::monotonic_buffer_resource nodes;
  std::pmr::monotonic_buffer_resource texts;
  XmlNode* top = nullptr;
  // Counted as the tree is built, so that knowing it walks nothing: the
  // configuration's items (group, app key, item) are these.
  std::size_t elements_three_levels_down = 0;
};

// Documents nested deeper are refused in every build, so that the builds
// agree whatever bound each system's parser has of its own (the one under
// Wine stops past 256 levels).
inline constexpr std::size_t kMaxXmlDepth = 256;

// Builds a document from a parser's events. Any step may throw
// std::bad_alloc; the parser's glue carries that past C code.
class XmlTreeBuilder {
 public:
  explicit XmlTreeBuilder(std::size_t text_length);

  // A start tag at `offset` (its '<' in `text`), with room for
  // `attribute_count` attributes, set next with SetAttribute. False, and
  // nothing added, when it would nest deeper than kMaxXmlDepth.
  bool Open(std::string_view name, std::size_t offset, std::uint32_t attribute_count);
  void SetAttribute(std::uint32_t index, std::string_view name, std::string_view value);
  // The end tag of the innermost open element.
  void Close();

  // The innermost open element, for messages; null when none is open.
  struct OpenElement {
    XmlNode* node;
    XmlNode* last_child;
  };
  const OpenElement* Innermost() const { return open_.empty() ? nullptr : &open_.back(); }

  // The finished document: null unless exactly the top element was read and
  // closed.
  std::shared_ptr<const XmlDocument> Finish();

 private:
  const char* Copy(std::string_view text);

  std::shared_ptr<XmlDocument> document_;
  std::vector<OpenElement> open_;
};

// Messages as people know them from xmllint, naming the tags involved and
// the line in `text` where the open one starts.
std::string TagMismatchMessage(const XmlTreeBuilder& tree, std::string_view text,
                               std::string_view end_name);
std::string PrematureEndMessage(const XmlTreeBuilder& tree, std::string_view text);
std::string TooDeepMessage();

// The XML name at `at` in `text` ("" when none starts there).
std::string_view NameAt(std::string_view text, std::size_t at);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_TREE_H_
