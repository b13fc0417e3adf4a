/*
 * Stores a parsed document as flat arrays addressed by number and reads it back without recursion.
 * Nodes are numbered in the order their start tags open, so a first child directly follows its
 * parent, and 0 can mean "no sibling" because node 0 is the top element. A parser opens an
 * element, sets its attributes, opens and closes its children, closes it and at the end calls
 * Finish, which hands the document over. Offsets and attribute places are kept in full once per
 * run of nodes and otherwise recomputed from small per-node steps and counts, which the functions
 * at the end rely on.
 */
#include "xml/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "xml/xml_text_position.h"
#include "xml_space.h"

namespace nimbo::internal {

namespace {

// The number of the next element or name, which has to fit 32 bits, or of
// an attribute, 31 (a document of the most bytes the library reads holds
// fewer).
std::uint32_t NextNumber(std::size_t size,
                         std::size_t limit = std::numeric_limits<std::uint32_t>::max()) {
  // The limit itself is refused, so with the default one the id + 1 that NameId stores cannot wrap
  // to 0, its mark for a free slot.
  if (size >= limit) throw std::bad_alloc();
  return static_cast<std::uint32_t>(size);
}

// FNV-1a: names are short.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  // Without the cast, a byte above 0x7F would be sign-extended where char is signed and flip the
  // upper bits of the hash too.
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

TextChunks::TextChunks(std::size_t chunk_size) : chunk_size_(chunk_size) {}

// Returns a number made of the chunk's index in the high bits and half the byte position in the
// low ones. Sizes are rounded up to even, terminator included: 3 bytes of text take 4, 4 take 6
// and an empty text takes 2. Each text therefore starts at an even position, and halving it loses
// nothing.
std::uint32_t TextChunks::Add(std::string_view text) {
  // Zero-ended, in units of two bytes.
  const std::size_t size = (text.size() + 2) & ~std::size_t{1};
  // What is left of the last chunk is given up when the text does not fit. A text larger than
  // chunk_size_ gets a chunk of just its own size.
  if (capacity_ - used_ < size) {
    const std::size_t capacity = std::max(chunk_size_, size);
    // Beyond these bounds a place or a chunk index would no longer fit the number: a place counts
    // units of two bytes, and chunk indexes run from 0 to 255.
    if (capacity > (std::size_t{kPlaceMask} + 1) << 1 || chunks_.size() > 0xFF) {
      throw std::bad_alloc();
    }
    // Room is made first, so that emplace_back cannot throw while it holds the new array as a bare
    // pointer.
    chunks_.reserve(chunks_.size() + 1);
    chunks_.emplace_back(new char[capacity]);
    used_ = 0;
    capacity_ = capacity;
  }
  char* copy = chunks_.back().get() + used_;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  const auto number =
      static_cast<std::uint32_t>(((chunks_.size() - 1) << kPlaceBits) | (used_ >> 1));
  used_ += size;
  return number;
}

// Values take about a fifth of the text; names, repeated, little.
XmlDocument::XmlDocument(std::size_t text_length)
    : name_texts(1024),
      values(std::clamp<std::size_t>(text_length / 5, 1024, std::size_t{32} << 20)) {
  values.Add("");  // 0: the value of an attribute not set yet
}

// A run's elements lie side by side.
static_assert(BlockArray<XmlNode>::kBlockLength % XmlNodeRun::kRun == 0);

// Adds the attribute counts of the elements before this one in its run to the run's own start. If
// a run starts at attribute 10 and its first element has 2, the second element starts at 12.
std::uint32_t XmlDocument::FirstAttribute(std::uint32_t element) const {
  const std::uint32_t run = element / XmlNodeRun::kRun;
  const XmlNode* in_run = &nodes[run * XmlNodeRun::kRun];
  std::uint32_t first = runs[run].first_attribute;
  for (std::uint32_t i = 0; i < element % XmlNodeRun::kRun; ++i) {
    // The mask drops the kHasChildren flag, which shares the field with the count.
    first += in_run[i].attributes & XmlNode::kCountMask;
  }
  return first;
}

std::size_t XmlDocument::Offset(std::uint32_t element) const {
  const std::uint32_t run = element / XmlNodeRun::kRun;
  const XmlNodeRun& from = runs[run];
  const XmlNode* in_run = &nodes[run * XmlNodeRun::kRun];
  // Two shifts by 16, because a single shift by 32 is undefined where std::size_t has 32 bits.
  std::size_t offset = (static_cast<std::size_t>(from.offset_high) << 16 << 16) | from.offset_low;
  // Starts after the run's first element, whose offset is the run's own.
  for (std::uint32_t i = run * XmlNodeRun::kRun + 1; i <= element; ++i) {
    const std::uint16_t step = in_run[i % XmlNodeRun::kRun].offset_step;
    if (step != XmlNode::kFarStep) {
      offset += step;
      continue;
    }
    // OpenNamed appends these pairs in node order, one for each kFarStep it stores, so the search
    // lands on node i itself. The absolute offset replaces the sum so far, and later steps add to
    // it.
    const auto far = std::lower_bound(far_offsets.begin(), far_offsets.end(), i,
                                      [](const std::pair<std::uint32_t, std::size_t>& at,
                                         std::uint32_t node) { return at.first < node; });
    offset = far->second;
  }
  return offset;
}

XmlTreeBuilder::XmlTreeBuilder(std::size_t text_length)
    : document_(std::make_shared<XmlDocument>(text_length)) {}

const char* XmlTreeBuilder::Copy(std::string_view text) {
  auto* copy = static_cast<char*>(document_->name_texts.allocate(text.size() + 1, 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Gives equal names one number, through a hash table with linear probing. The table's size is a
// power of two, so the mask picks a slot, and at least half of the slots stay free, so a probe
// ends.
std::uint32_t XmlTreeBuilder::NameId(std::string_view name) {
  const std::uint32_t hash = NameHash(name);
  std::vector<const char*>& names = document_->names;
  // On an empty table this wraps to all ones, but neither mask nor slot is used before the growth
  // below sets them again.
  std::size_t mask = shared_names_.size() - 1;
  std::size_t slot = hash & mask;
  if (!shared_names_.empty()) {
    for (; shared_names_[slot].id_plus_one != 0; slot = (slot + 1) & mask) {
      const SharedName& shared = shared_names_[slot];
      if (shared.hash != hash) continue;
      const char* text = names[shared.id_plus_one - 1];
      // Both tests are needed: for the name "ab", a stored "abc" passes strncmp and is ruled out
      // only by the missing terminator.
      if (std::strncmp(text, name.data(), name.size()) == 0 && text[name.size()] == '\0') {
        return shared.id_plus_one - 1;
      }
    }
  }
  const std::uint32_t id = NextNumber(names.size());
  const char* copy = Copy(name);  // freed with the document should a later step throw
  names.push_back(copy);
  // With 64 slots, the 32nd name still fits (64 > 64 is false) and the 33rd doubles the table (66
  // > 64).
  if (2 * (shared_count_ + 1) > shared_names_.size()) {
    // Twice the slots, the names placed again by their hashes alone.
    std::vector<SharedName> grown(std::max<std::size_t>(64, 2 * shared_names_.size()),
                                  SharedName{0, 0});
    mask = grown.size() - 1;
    for (const SharedName& shared : shared_names_) {
      if (shared.id_plus_one == 0) continue;
      std::size_t to = shared.hash & mask;
      while (grown[to].id_plus_one != 0) to = (to + 1) & mask;
      grown[to] = shared;
    }
    shared_names_.swap(grown);
    // The slot found before belongs to the old table. The name is known to be new, so the first
    // free slot will do.
    slot = hash & mask;
    while (shared_names_[slot].id_plus_one != 0) slot = (slot + 1) & mask;
  }
  shared_names_[slot] = SharedName{id + 1, hash};
  ++shared_count_;
  return id;
}

bool XmlTreeBuilder::OpenNamed(std::uint32_t name_id, std::size_t offset,
                               std::uint32_t attribute_count) {
  // Refused before anything changes, so the tree stays as it was and the caller can report the
  // depth.
  if (open_.size() >= kMaxXmlDepth) return false;
  // Keeps the push_back at the end from throwing once the node is in the document.
  open_.reserve(open_.size() + 1);
  XmlDocument& document = *document_;
  const std::uint32_t index = NextNumber(document.nodes.size());
  const std::uint32_t first_attribute = NextNumber(document.attributes.size());
  if (attribute_count > XmlNode::kCountMask ||
      attribute_count > std::numeric_limits<std::uint32_t>::max() - first_attribute) {
    throw std::bad_alloc();
  }
  // The attributes first: an element is there once all of it is.
  const std::uint32_t no_name = attribute_count == 0 ? 0 : NameId("");
  // Claims consecutive places now, since the children's attributes are appended after them.
  // SetNamedAttribute fills them in by index.
  for (std::uint32_t i = 0; i < attribute_count; ++i) {
    document.attributes.Append(XmlAttributeRecord{no_name, 0});
  }
  std::uint16_t step = 0;
  if (index % XmlNodeRun::kRun == 0) {
    const XmlNodeRun run{first_attribute, static_cast<std::uint32_t>(offset),
                         static_cast<std::uint32_t>(offset >> 16 >> 16)};
    // A run made by an Open that failed after it is made again.
    if (document.runs.size() > index / XmlNodeRun::kRun) {
      document.runs[index / XmlNodeRun::kRun] = run;
    } else {
      document.runs.Append(run);
    }
  } else if (offset - last_offset_ >= XmlNode::kFarStep) {
    // A distance equal to kFarStep also goes here, so the marker can't be confused with a real
    // step.
    step = XmlNode::kFarStep;
    document.far_offsets.reserve(document.far_offsets.size() + 1);
  } else {
    step = static_cast<std::uint16_t>(offset - last_offset_);
  }
  document.nodes.Append(XmlNode{name_id, 0, step, static_cast<std::uint16_t>(attribute_count)});
  if (step == XmlNode::kFarStep) document.far_offsets.emplace_back(index, offset);
  last_offset_ = offset;
  if (!open_.empty()) {
    OpenElement& parent = open_.back();
    // For <a><b><c/></b><d/></a> the nodes are a 0, b 1, c 2, d 3: a and b get the flag, and b's
    // next_sibling becomes 3. Here 0 means no child yet, as node 0 never has a parent.
    if (parent.last_child == 0) {
      document.nodes[parent.node].attributes |= XmlNode::kHasChildren;  // this one, next to it
    } else {
      document.nodes[parent.last_child].next_sibling = index;
    }
    parent.last_child = index;
  }
  open_.push_back(OpenElement{index, 0, first_attribute});
  if (open_.size() == 4) ++document.elements_three_levels_down;  // the top element is open_[0]
  return true;
}

// Acts on the innermost open element, so it must be called after that element is opened and before
// a child is opened or it is closed. An index past the count given at opening is ignored.
void XmlTreeBuilder::SetNamedAttribute(std::uint32_t index, std::uint32_t name_id,
                                       std::string_view value) {
  XmlDocument& document = *document_;
  const OpenElement& element = open_.back();
  if (index >= document.AttributeCount(element.node)) return;
  const std::uint32_t at = element.first_attribute + index;
  document.attributes[at] = XmlAttributeRecord{name_id, document.values.Add(value)};
}

void XmlTreeBuilder::Close() {
  if (!open_.empty()) open_.pop_back();
}

// Gives null and keeps the document when there is no element or one is still open, so
// PrematureEndMessage can still read the tree. After a success the builder has no document left
// and must not be used again.
std::shared_ptr<const XmlDocument> XmlTreeBuilder::Finish() {
  if (document_->nodes.size() == 0 || !open_.empty()) return nullptr;
  return std::move(document_);
}

// The text must be the one the offsets were taken from: nodes store no line, so it is counted from
// the start tag's offset.
std::string TagMismatchMessage(const XmlTreeBuilder& tree, std::string_view text,
                               std::string_view end_name) {
  const XmlTreeBuilder::OpenElement* open = tree.Innermost();
  if (open == nullptr) return "Unexpected end tag : " + std::string(end_name);
  const XmlDocument& document = tree.Document();
  return "Opening and ending tag mismatch: " +
         std::string(document.Name(document.nodes[open->node].name)) + " line " +
         std::to_string(XmlPositionOf(text, document.Offset(open->node)).line) + " and " +
         std::string(end_name);
}

std::string PrematureEndMessage(const XmlTreeBuilder& tree, std::string_view text) {
  const XmlTreeBuilder::OpenElement* open = tree.Innermost();
  if (open == nullptr) return "Document is empty";
  const XmlDocument& document = tree.Document();
  return "Premature end of data in tag " +
         std::string(document.Name(document.nodes[open->node].name)) + " line " +
         std::to_string(XmlPositionOf(text, document.Offset(open->node)).line);
}

std::string TooDeepMessage() {
  return "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
}

// Returns a view into the text, empty when a delimiter stands at the place or the place is at or
// past the end. At 2 in "a href='x'" it gives "href".
std::string_view NameAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  auto ends_name = [](char c) {
    return IsXmlSpace(c) || c == '>' || c == '/' || c == '=' || c == ';' || c == '"' || c == '\'' ||
           c == '<' || c == '&' || c == '\0';
  };
  while (end < text.size() && !ends_name(text[end])) ++end;
  return at < end ? text.substr(at, end - at) : std::string_view();
}

// The result points into the document without owning it, so the document must outlive it and the
// elements reached from it.
XmlElement TopElement(const XmlDocument& document) {
  return XmlElement{&document, 0};
}

std::size_t ElementsThreeLevelsDown(const XmlDocument& document) {
  return document.elements_three_levels_down;
}

XmlElement FirstSubElement(XmlElement element) {
  const bool has_children =
      (element.document->nodes[element.index].attributes & XmlNode::kHasChildren) != 0;
  return has_children ? XmlElement{element.document, element.index + 1} : XmlElement{};
}

XmlElement NextSiblingElement(XmlElement element) {
  const std::uint32_t next = element.document->nodes[element.index].next_sibling;
  return next == 0 ? XmlElement{} : XmlElement{element.document, next};
}

const char* ElementName(XmlElement element) {
  const XmlDocument& document = *element.document;
  return document.Name(document.nodes[element.index].name);
}

// Null means the attribute is absent, while one with an empty value gives "". The place of the
// first attribute is summed once, before the loop, and comparing first characters spares most
// strcmp calls.
const char* ElementAttribute(XmlElement element, const char* name) {
  const XmlDocument& document = *element.document;
  const std::uint32_t count = document.AttributeCount(element.index);
  if (count == 0) return nullptr;
  const std::uint32_t first = document.FirstAttribute(element.index);
  for (std::uint32_t i = first; i < first + count; ++i) {
    const XmlAttributeRecord& attribute = document.attributes[i];
    const char* attribute_name = document.Name(attribute.name);
    if (attribute_name[0] == name[0] && std::strcmp(attribute_name, name) == 0) {
      return document.values.Text(attribute.value);
    }
  }
  return nullptr;
}

std::uint32_t ElementAttributeCount(XmlElement element) {
  return element.document->AttributeCount(element.index);
}

// The index must be below ElementAttributeCount: it isn't checked here, and a larger one would
// reach past this element's attributes.
XmlAttribute ElementAttributeAt(XmlElement element, std::uint32_t index) {
  const XmlDocument& document = *element.document;
  const XmlAttributeRecord& attribute =
      document.attributes[document.FirstAttribute(element.index) + index];
  return XmlAttribute{document.Name(attribute.name), document.values.Text(attribute.value)};
}

std::size_t ElementOffset(XmlElement element) {
  return element.document->Offset(element.index);
}

}  // namespace nimbo::internal
