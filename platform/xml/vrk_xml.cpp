// The XML parser library's handles over a parsed document (xml_document.h).
// A parser owns the document while it is current; an owned tag handle
// shares it, so that it keeps the document (and the texts handed out from
// it) alive on its own.
//
// Borrowed handles are small records in an arena of their keeper: the parser,
// or the owned handle they were first taken under. The keeper holds the
// document for them, and releasing its arena frees them all at once, however
// deep they nest. The handles of an element's sub-elements are one array,
// made when the sub-elements are first asked for, so no borrowed handle is
// allocated on its own. Counting sub-elements, or taking them one after
// another as owned handles, makes no such array: a walk that frees what it
// takes holds the handles of one element at a time, not of its siblings.

#include "nimbo/vrk_xml.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "util/buffer_parse.h"
#include "xml/document_text.h"
#include "xml/parse_log.h"
#include "xml/xml_document.h"
#include "xml/xml_fault.h"
#include "xml/xml_text_position.h"

using nimbo::internal::XmlDocument;
using nimbo::internal::XmlElement;

namespace nimbo::internal {

// What the borrowed handles under a parser or an owned handle live on.
struct TagKeeper {
  explicit TagKeeper(std::shared_ptr<const XmlDocument> doc) : document(std::move(doc)) {}
  // Handles go first to `first_block`, then to the heap.
  TagKeeper(std::shared_ptr<const XmlDocument> doc, void* first_block, std::size_t size)
      : document(std::move(doc)), arena(first_block, size) {}
  TagKeeper(const TagKeeper&) = delete;
  TagKeeper& operator=(const TagKeeper&) = delete;

  // Frees every borrowed handle and drops the document.
  void Clear() {
    arena.release();
    document.reset();
    cursor = Cursor{};
  }

  // Where the last sub-element taken without the array was, so that taking
  // the next one costs one step (a parent's sub-elements are kept by its
  // keeper).
  struct Cursor {
    const void* parent = nullptr;
    std::uint32_t position = 0;
    XmlElement element;
  };

  std::shared_ptr<const XmlDocument> document;  // null: no document
  std::pmr::monotonic_buffer_resource arena;    // the borrowed handles
  Cursor cursor;
};

}  // namespace nimbo::internal

using nimbo::internal::TagKeeper;

struct VrkXmlTag {
  VrkXmlTag(XmlElement node, TagKeeper* kept_by, bool owned)
      : index(node.index), keeper(kept_by), owned_by_caller(owned) {}

  // The element, in the document its keeper holds.
  XmlElement Element() const { return XmlElement{keeper->document.get(), index}; }

  std::uint32_t index;
  std::uint32_t child_count = 0;
  TagKeeper* keeper;              // where the handles of its sub-elements go
  VrkXmlTag* children = nullptr;  // their borrowed handles, in document order
  bool children_loaded = false;   // `children` made
  bool count_known = false;       // `child_count` counted
  bool owned_by_caller;
};

// Borrowed handles are freed with their arena, never one by one.
static_assert(std::is_trivially_destructible_v<VrkXmlTag>);

namespace {

// An owned handle keeps the document and its own borrowed handles, the
// first few of them in its own block: taking a small element owned, walking
// it and freeing it again is one allocation.
struct OwnedXmlTag : VrkXmlTag {
  OwnedXmlTag(std::shared_ptr<const XmlDocument> document, XmlElement node)
      : VrkXmlTag(node, &own_keeper, true),
        own_keeper(std::move(document), first_handles, sizeof first_handles) {}

  alignas(VrkXmlTag) std::byte first_handles[12 * sizeof(VrkXmlTag)];
  TagKeeper own_keeper;
};

VrkXmlTag* NewBorrowed(TagKeeper& keeper, const XmlElement* nodes, std::size_t count) {
  void* memory = keeper.arena.allocate(count * sizeof(VrkXmlTag), alignof(VrkXmlTag));
  auto* handles = static_cast<VrkXmlTag*>(memory);
  for (std::size_t i = 0; i < count; ++i) ::new (handles + i) VrkXmlTag(nodes[i], &keeper, false);
  return handles;
}

// Counts the element's sub-elements on first use; allocates nothing.
std::uint32_t CountChildren(VrkXmlTag& tag) {
  if (tag.count_known) return tag.child_count;
  using nimbo::internal::FirstSubElement;
  using nimbo::internal::NextSiblingElement;
  std::uint32_t count = 0;
  for (XmlElement child = FirstSubElement(tag.Element()); child.document != nullptr;
       child = NextSiblingElement(child)) {
    ++count;
  }
  tag.child_count = count;
  tag.count_known = true;
  return count;
}

// Makes the borrowed handles of the element's sub-elements on first use. A
// failed allocation leaves the tag as it was.
void LoadChildren(VrkXmlTag& tag) {
  if (tag.children_loaded) return;
  using nimbo::internal::FirstSubElement;
  using nimbo::internal::NextSiblingElement;
  // Counted first, so that the handles are the one allocation.
  const std::uint32_t count = CountChildren(tag);
  if (count != 0) {
    void* memory = tag.keeper->arena.allocate(count * sizeof(VrkXmlTag), alignof(VrkXmlTag));
    auto* handles = static_cast<VrkXmlTag*>(memory);
    VrkXmlTag* next = handles;
    for (XmlElement child = FirstSubElement(tag.Element()); child.document != nullptr;
         child = NextSiblingElement(child)) {
      ::new (next++) VrkXmlTag(child, tag.keeper, false);
    }
    tag.children = handles;
  }
  tag.children_loaded = true;
}

// The sub-element at `at` (below the count), from the handles when they are
// made, else from where the keeper's cursor stands when `at` is at or past
// it; anything else makes the handles, so that no order of requests walks
// the siblings more than once over.
XmlElement ChildElement(VrkXmlTag& tag, std::uint32_t at) {
  if (tag.children_loaded) return tag.children[at].Element();
  TagKeeper::Cursor& cursor = tag.keeper->cursor;
  if (cursor.parent != &tag || at < cursor.position) {
    if (at != 0) {
      LoadChildren(tag);
      return tag.children[at].Element();
    }
    cursor = TagKeeper::Cursor{&tag, 0, nimbo::internal::FirstSubElement(tag.Element())};
  }
  for (; cursor.position < at; ++cursor.position) {
    cursor.element = nimbo::internal::NextSiblingElement(cursor.element);
  }
  return cursor.element;
}

}  // namespace

struct VrkXmlParser {
  TagKeeper keeper{nullptr};  // the document and the borrowed top with those below it
  VrkXmlTag* borrowed_top = nullptr;
};

HVRKXMLPARSER vrkCreateXMLParser() {
  return new (std::nothrow) VrkXmlParser();
}

namespace {

// What the utility library keeps of a parse for the configuration load's
// status. The items are counted in the tree as the parse built it, not from
// the handles the loader asks for: a resumed load skips the items an earlier
// one filed without asking for them, and a caller may ask for a handle twice,
// so only the tree says how many the file holds.
nimbo::internal::BufferParse Outcome(nimbo::internal::XmlParseResult& result, const void* bytes,
                                     std::size_t length, int flags) {
  nimbo::internal::BufferParse outcome;
  if (result.document != nullptr) {
    outcome.well_formed = true;
    outcome.elements_three_levels_down = nimbo::internal::ElementsThreeLevelsDown(*result.document);
    return outcome;
  }
  if (bytes != nullptr && length != 0) {
    // The offset is in the UTF-8 text the parser read: the bytes as they are,
    // or as converted from the encoding they declare. Converting them again
    // may run out of memory: the failure then has no place, and the parse
    // still answers as it did.
    try {
      std::string converted;
      const std::string_view text =
          nimbo::internal::DocumentText(bytes, length, flags != VRK_XML_UTF8, converted);
      // Placed as tessel's linter places it: at the offending character of
      // a common mistake, else where the parser stopped.
      const std::optional<std::size_t> offset =
          nimbo::internal::PlaceXmlError(text, result.error.located
                                                   ? std::optional<std::size_t>(result.error.offset)
                                                   : std::nullopt)
              .offset;
      if (offset) {
        const nimbo::internal::XmlTextPosition at = nimbo::internal::XmlPositionOf(text, *offset);
        outcome.line = at.line;
        outcome.column = at.column;
      }
    } catch (const std::bad_alloc&) {
    }
  }
  outcome.message = std::move(result.error.message);
  return outcome;
}

}  // namespace

int vrkParserXMLBuffer(HVRKXMLPARSER parser, const void* bytes, std::uint32_t length, int flags) {
  if (parser == nullptr) return 0;
  parser->borrowed_top = nullptr;
  parser->keeper.Clear();
  nimbo::internal::XmlParseResult result;
  if (bytes != nullptr && length != 0) {
    result = nimbo::internal::ParseXmlDocument(bytes, length, flags != VRK_XML_UTF8);
  }
  nimbo::internal::BufferParse outcome = Outcome(result, bytes, length, flags);
  parser->keeper.document = std::move(result.document);
  const bool parsed = parser->keeper.document != nullptr;
  nimbo::internal::RecordXmlParse(bytes == nullptr ? 0 : length, parsed);  // for hosts to read back
  nimbo::internal::RecordBufferParse(bytes, length, std::move(outcome));
  return parsed ? 1 : 0;
}

HVRKXMLTAG vrkGetParserXML(HVRKXMLPARSER parser, int flags) {
  if (parser == nullptr || parser->keeper.document == nullptr) return nullptr;
  const XmlElement top = nimbo::internal::TopElement(*parser->keeper.document);
  if (flags == VRK_XML_OWNED) return new OwnedXmlTag(parser->keeper.document, top);
  if (parser->borrowed_top == nullptr) parser->borrowed_top = NewBorrowed(parser->keeper, &top, 1);
  return parser->borrowed_top;
}

int vrkGetXMLTagSubTagCount(HVRKXMLTAG tag) {
  if (tag == nullptr) return 0;
  return static_cast<int>(CountChildren(*tag));
}

HVRKXMLTAG vrkGetXMLTagSubTag(HVRKXMLTAG tag, int index, int flags) {
  if (tag == nullptr || index < 0) return nullptr;
  const auto at = static_cast<std::uint32_t>(index);
  if (at >= CountChildren(*tag)) return nullptr;
  if (flags == VRK_XML_OWNED) return new OwnedXmlTag(tag->keeper->document, ChildElement(*tag, at));
  LoadChildren(*tag);
  return &tag->children[at];
}

const char* vrkGetXMLTagName(HVRKXMLTAG tag) {
  if (tag == nullptr) return "";
  return nimbo::internal::ElementName(tag->Element());
}

const char* vrkGetXMLTagAttr(HVRKXMLTAG tag, const char* name) {
  if (tag == nullptr || name == nullptr) return nullptr;
  return nimbo::internal::ElementAttribute(tag->Element(), name);
}

void vrkDeleteXMLTag(HVRKXMLTAG tag) {
  // Borrowed handles belong to their parser or parent tag.
  if (tag != nullptr && tag->owned_by_caller) delete static_cast<OwnedXmlTag*>(tag);
}

void vrkDeleteXMLParser(HVRKXMLPARSER parser) {
  delete parser;
}
