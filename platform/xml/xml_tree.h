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
  // Elements in one block lie side by side: [i, i + n) does when n divides
  // this and i is a multiple of n.
  static constexpr std::size_t kBlockLength = std::size_t{1} << 12;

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
  static constexpr std::size_t kBlock = kBlockLength;
  static constexpr std::size_t kMask = kBlock - 1;

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// Texts referred to by 32-bit numbers, copied zero-ended into chunks that
// never move: a number is its chunk (8 bits) and its place there in units of
// two bytes (24 bits), so a chunk holds up to 32 MiB and all of them more
// than the texts of the longest document the library reads (a value takes
// fewer bytes here than its attribute does in the text).
class TextChunks {
 public:
  // Chunks take `chunk_size` bytes, or the text when it is longer.
  explicit TextChunks(std::size_t chunk_size);

  std::uint32_t Add(std::string_view text);
  const char* Text(std::uint32_t number) const {
    return chunks_[number >> kPlaceBits].get() + (std::size_t{number & kPlaceMask} << 1);
  }

 private:
  static constexpr unsigned kPlaceBits = 24;
  static constexpr std::uint32_t kPlaceMask = (std::uint32_t{1} << kPlaceBits) - 1;

  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunk_size_;
  std::size_t used_ = 0;      // in the last chunk
  std::size_t capacity_ = 0;  // of the last chunk
};

// Elements are numbered in document order, so an element's first
// sub-element, when it has one, is the next element. Element 0 is the top
// element; 0 as a sibling means none (the top element is none). An
// element's attributes follow those of the element before it; where they
// start, and where its start tag is, add up from the run of kRun elements
// it is in (XmlNodeRun), so that an element takes twelve bytes.
struct XmlNode {
  static constexpr std::uint16_t kHasChildren = 0x8000;
  static constexpr std::uint16_t kCountMask = 0x7FFF;
  static constexpr std::uint16_t kFarStep = 0xFFFF;

  std::uint32_t name;  // in XmlDocument::names
  std::uint32_t next_sibling;
  // Bytes from the element before's start tag to this one's; kFarStep: the
  // offset is in XmlDocument::far_offsets. Unused for a run's first element.
  std::uint16_t offset_step;
  std::uint16_t attributes;  // how many, and kHasChildren
};

struct XmlNodeRun {
  static constexpr std::uint32_t kRun = 16;

  std::uint32_t first_attribute;  // the run's first element's
  std::uint32_t offset_low;       // its start tag's offset
  std::uint32_t offset_high;
};

struct XmlAttributeRecord {
  std::uint32_t name;   // in XmlDocument::names
  std::uint32_t value;  // in XmlDocument::values
};

class XmlDocument {
 public:
  // Texts are sized from the text's length, so that a large document takes
  // few large blocks.
  explicit XmlDocument(std::size_t text_length);

  const char* Name(std::uint32_t id) const { return names[id]; }
  std::uint32_t AttributeCount(std::uint32_t element) const {
    return nodes[element].attributes & XmlNode::kCountMask;
  }
  std::uint32_t FirstAttribute(std::uint32_t element) const;
  std::size_t Offset(std::uint32_t element) const;

  BlockArray<XmlNode> nodes;
  BlockArray<XmlNodeRun> runs;  // one per kRun elements
  // The elements whose start tag is kFarStep bytes or more past the one
  // before, in document order.
  std::vector<std::pair<std::uint32_t, std::size_t>> far_offsets;
  BlockArray<XmlAttributeRecord> attributes;
  std::vector<const char*> names;
  std::pmr::monotonic_buffer_resource name_texts;
  TextChunks values;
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
  bool Open(std::string_view name, std::size_t offset, std::uint32_t attribute_count) {
    return OpenNamed(NameId(name), offset, attribute_count);
  }
  void SetAttribute(std::uint32_t index, std::string_view name, std::string_view value) {
    SetNamedAttribute(index, NameId(name), value);
  }

  // The same by names' numbers, for a parser that knows them already.
  std::uint32_t NameId(std::string_view name);
  bool OpenNamed(std::uint32_t name_id, std::size_t offset, std::uint32_t attribute_count);
  void SetNamedAttribute(std::uint32_t index, std::uint32_t name_id, std::string_view value);
  // The end tag of the innermost open element.
  void Close();

  // The innermost open element's name and offset, for messages; null when
  // none is open.
  struct OpenElement {
    std::uint32_t node;
    std::uint32_t last_child;  // 0: none yet
    std::uint32_t first_attribute;
  };
  const OpenElement* Innermost() const { return open_.empty() ? nullptr : &open_.back(); }
  const XmlDocument& Document() const { return *document_; }

  // The finished document: null unless exactly the top element was read and
  // closed.
  std::shared_ptr<const XmlDocument> Finish();

 private:
  const char* Copy(std::string_view text);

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
  std::size_t last_offset_ = 0;  // the last start tag's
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
