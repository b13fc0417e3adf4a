// The tree a parser's events build (xml_document.h), kept compact: elements
// are numbered in document order and refer to each other, to their names and
// to their attributes by 32-bit numbers; a name that repeats is stored once
// per document; texts sit in an arena that frees them all at once. Parsers
// report elements as they open and close; nothing here recurses on depth.

#ifndef TESSEL_PLATFORM_XML_XML_TREE_H_
#define TESSEL_PLATFORM_XML_XML_TREE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/xml_document.h"

namespace nimbo::internal {

// A growing array in blocks that never move, so that growing it never
// holds two copies of it.
template <typename T>
class BlockArray {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return blocks_[i >> kShift][i & kMask]; }
  const T& operator[](std::size_t i) const { return blocks_[i >> kShift][i & kMask]; }

  // Nothing changes when this throws.
  void Append(const T& value) {
    if ((size_ & kMask) == 0) {
      std::unique_ptr<T[]> block(new T[kBlock]);
      blocks_.push_back(std::move(block));
    }
    blocks_.back()[size_ & kMask] = value;
    ++size_;
  }

 private:
  static constexpr std::size_t kShift = 12;
  static constexpr std::size_t kBlock = std::size_t{1} << kShift;
  static constexpr std::size_t kMask = kBlock - 1;

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// Elements are numbered in document order, so an element's first
// sub-element, when it has one, is the next element. Element 0 is the top
// element; 0 as a sibling means none (the top element is none). An
// element's attributes run from its first attribute to the next element's.
struct XmlNode {
  static constexpr std::uint32_t kHasChildren = std::uint32_t{1} << 31;

  std::uint32_t name;        // in XmlDocument::names
  std::uint32_t attributes;  // the first attribute's number, and kHasChildren
  std::uint32_t next_sibling;
  std::uint32_t offset_low;  // the offset's low 32 bits; see XmlDocument::offset_wraps
};

class XmlDocument {
 public:
  // Texts are sized from the text's length, so that a large document takes
  // few large blocks.
  explicit XmlDocument(std::size_t text_length);

  const char* Name(std::uint32_t id) const { return names[id]; }
  std::uint32_t FirstAttribute(std::uint32_t element) const {
    return nodes[element].attributes & ~XmlNode::kHasChildren;
  }
  std::uint32_t AttributeEnd(std::uint32_t element) const {
    return element + 1 < nodes.size() ? FirstAttribute(element + 1)
                                      : static_cast<std::uint32_t>(attribute_names.size());
  }
  std::size_t Offset(std::uint32_t element) const;

  BlockArray<XmlNode> nodes;
  BlockArray<std::uint32_t> attribute_names;  // in `names`
  BlockArray<const char*> attribute_values;
  std::vector<const char*> names;
  std::pmr::monotonic_buffer_resource texts;
  // Elements come in document order, so their offsets ascend: the first
  // element at or past each multiple of 4 GiB, in order.
  std::vector<std::uint32_t> offset_wraps;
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
  // nothing added, when it would nest deeper than kMaxXmlDepth. Start tags
  // come in document order.
  bool Open(std::string_view name, std::size_t offset, std::uint32_t attribute_count);
  void SetAttribute(std::uint32_t index, std::string_view name, std::string_view value);
  // The end tag of the innermost open element.
  void Close();

  // The innermost open element's name and offset, for messages; null when
  // none is open.
  struct OpenElement {
    std::uint32_t node;
    std::uint32_t last_child;  // 0: none yet
  };
  const OpenElement* Innermost() const { return open_.empty() ? nullptr : &open_.back(); }
  const XmlDocument& Document() const { return *document_; }

  // The finished document: null unless exactly the top element was read and
  // closed.
  std::shared_ptr<const XmlDocument> Finish();

 private:
  const char* Copy(std::string_view text);
  std::uint32_t NameId(std::string_view name);

  std::shared_ptr<XmlDocument> document_;
  std::vector<OpenElement> open_;
  // Every name seen so far, so that each is stored once however many names
  // come before it (a slot costs less than a second copy of the shortest
  // tag). Open addressing over a power of two of slots, at most half of
  // them taken.
  struct SharedName {
    std::uint32_t id_plus_one;  // in XmlDocument::names, plus one; 0: free
    std::uint32_t hash;         // so that growing reads no text, and a probe few
  };
  std::vector<SharedName> shared_names_;
  std::size_t shared_count_ = 0;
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
