/*
 * Implements a dynamically typed value held in a few bytes: a tag tells null, boolean, integer,
 * number, string and array apart, and the other bytes hold the content or a pointer to it. An
 * array has a sequence and keyed members at once, and its payload takes a shape to suit: empty,
 * one element, one member, a flat table, or a node with both parts. Reads branch on the tag and
 * then the shape; a write that outgrows a small shape goes through asNode. Storage is either its
 * own allocation or part of a shared value block, and that decides how it is given back.
 */
#include "tessel/data_value.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "array_node.h"
#include "array_shape.h"
#include "byte_string.h"
#include "number_text.h"
#include "sorted_table.h"
#include "tree_ops.h"
#include "value_block.h"

namespace tessel {

using internal::ArrayNode;
using internal::ArrayPayload;
using internal::ArrayShape;
using internal::ByteString;
using internal::FlatTable;
using internal::KeyProbe;
using internal::MemberCell;
using internal::MemberTree;

namespace internal {

// ---- Byte strings -----------------------------------------------------------

void ByteString::Store(unsigned char* bytes, std::string_view text) {
  if (text.size() <= kMaxInlineBytes) {
    // Two whole words, zeros after the text, then length and tag.
    std::size_t n = text.size();
    // Both words are read into locals before either is written, so `text` may view these same
    // bytes. A text of 9 bytes puts 8 in `head` and 1 in `rest`, whose other 7 bytes are zero.
    uint64_t head = LoadPadded(text.data(), n < 8 ? n : 8);
    uint64_t rest = n > 8 ? LoadPadded(text.data() + 8, n - 8) : 0;
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + 8, &rest, sizeof rest);
    // Length and tag go in last, because the store of `rest` covers the second word whole and
    // would wipe them.
    bytes[kInlineLengthByte] = static_cast<unsigned char>(n);
    bytes[kTagByte] = kTagInlineString;
    return;
  }
  // A longer text gets a block laid out as size, bytes, NUL. With an 8-byte std::size_t, 20
  // characters take 8 + 20 + 1 = 29 bytes. The allocation comes before any write to `bytes`, so a
  // throw leaves them as they were.
  std::size_t size = text.size();
  auto* block = static_cast<char*>(::operator new(sizeof size + size + 1));
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text.data(), size);
  block[sizeof size + size] = '\0';
  std::memcpy(bytes, &block, sizeof block);
  // Zero grains mark a block that was allocated for this string alone, which Release hands to
  // operator delete.
  const uint32_t own_block = 0;
  std::memcpy(bytes + kBlockGrainsByte, &own_block, sizeof own_block);
  bytes[kTagByte] = kTagHeapString;
}

// Writes the same layout as the long case of Store, but into storage the caller provides, so it
// cannot fail. `at` needs room for the size, the text and the NUL. A non-zero `grains` is what
// later leads Release to the value block instead of operator delete.
void ByteString::Place(unsigned char* bytes, std::string_view text, void* at,
                       uint32_t grains) noexcept {
  std::size_t size = text.size();
  auto* block = static_cast<char*>(at);
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text.data(), size);
  block[sizeof size + size] = '\0';
  std::memcpy(bytes, &block, sizeof block);
  std::memcpy(bytes + kBlockGrainsByte, &grains, sizeof grains);
  bytes[kTagByte] = kTagHeapString;
}

// Frees the storage but leaves tag and pointer in place, so the caller must overwrite them at
// once, as releaseOwned and clear do. Other tags than the heap string's are ignored.
void ByteString::Release(unsigned char* bytes) noexcept {
  if (bytes[kTagByte] != kTagHeapString) return;
  // Text inside a value block cannot be deleted by itself; one part of the block is given back
  // instead.
  if (unsigned char* value_block = BlockOf(bytes)) return ReleaseBlockParts(value_block, 1);
  char* block;
  std::memcpy(&block, bytes, sizeof block);
  ::operator delete(block);
}

// Differs from Release for text in a value block: a key gives nothing back there, not even a part,
// so a key must not be counted among the block's parts.
void ByteString::ReleaseKey(unsigned char* bytes) noexcept {
  if (bytes[kTagByte] != kTagHeapString || BlockOf(bytes) != nullptr) return;
  char* block;
  std::memcpy(&block, bytes, sizeof block);
  ::operator delete(block);
}

// ---- Levels of one member -----------------------------------------------------

MemberCell* MemberCell::Make(std::string_view key) {
  // Storage and construction are separate steps to match FreeCell, which runs the destructor and
  // then frees raw storage. Copying a long key may throw, and the raw storage would leak without
  // the catch.
  void* storage = ::operator new(sizeof(MemberCell));
  try {
    return new (storage) MemberCell(key);
  } catch (...) {
    ::operator delete(storage);
    throw;
  }
}

// Takes the key as sixteen bytes already laid out, so no text is copied to a new allocation and
// the function can be noexcept. The caller owns `at`.
MemberCell* MemberCell::MakeAt(void* at, const unsigned char (&key)[16]) noexcept {
  return new (at) MemberCell(key);
}

// Gives back the storage without running any destructor, for contents already destroyed or moved
// away by their bytes. `grains` is the distance from the start of the value block in units of
// kBlockGrain, so with 3 grains the block starts 3 * kBlockGrain bytes before the cell.
void ArrayPayload::FreeCellStorage() const noexcept {
  if (grains == 0) return ::operator delete(pointer);
  ReleaseBlockParts(static_cast<unsigned char*>(pointer) - std::size_t{grains} * kBlockGrain, 1);
}

// Destroys the contents by shape, then frees the storage. Nodes do not belong here, since no
// branch runs their destructor; they go through ArrayNode::Destroy. The payload that pointed here
// dangles afterwards, and the caller has to replace it.
void ArrayPayload::FreeCell() const noexcept {
  if (shape == ArrayShape::kElement) Element()->~DataValue();
  if (shape == ArrayShape::kMember) Cell()->~MemberCell();
  if (shape == ArrayShape::kFlat) Flat()->ReleaseMembers();
  FreeCellStorage();
}

// ---- Flat tables ------------------------------------------------------------

DataMember* FlatTable::Find(std::string_view key, uint32_t* at) const noexcept {
  // Binary search over the ordered pointers. On a miss `at` receives the place where the key would
  // stand: with three members and a key between the second and third, middle 1 sets low to 2,
  // middle 2 sets high to 2, and the result is 2.
  const KeyProbe probe(key);
  DataMember* const* order = Order();
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    DataMember* member = order[middle];
    // The order holds bare pointers, so the prefix and tail that CompareKey needs are worked out
    // again from the key at each step.
    const KeyProbe present(member->first.view());
    int side = CompareKey(MemberSlot{member, present.prefix, present.tail}, probe);
    if (side == 0) {
      if (at != nullptr) *at = middle;
      return member;
    }
    if (side < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (at != nullptr) *at = low;
  return nullptr;
}

// Ends the members' lifetimes but keeps the table's storage, which FreeCell gives back afterwards.
// The zero count keeps the dead members out of reach.
void FlatTable::ReleaseMembers() noexcept {
  for (uint32_t i = 0; i < count; ++i) Order()[i]->~DataMember();
  count = 0;
}

// Only the order closes up; the remaining members keep their addresses, which the iterator form of
// DataValue::erase depends on. `at` must be below `count`. Erasing position 1 of 5 moves 5 - 1 - 1
// = 3 pointers.
void FlatTable::EraseAt(uint32_t at) noexcept {
  DataMember** order = Order();
  DataMember* gone = order[at];
  std::memmove(order + at, order + at + 1, sizeof(DataMember*) * (count - at - 1));
  --count;
  gone->~DataMember();
}

// ---- Array payloads ---------------------------------------------------------

static_assert(sizeof(ArrayNode) % alignof(DataMember) == 0);

// One allocation holds the node and, directly behind it, the room for its first members. The
// assertion above keeps `node + 1` aligned for a DataMember.
ArrayNode* ArrayNode::Create(uint32_t member_room) {
  static_assert(sizeof(MemberCell) <= 48 - sizeof(void*), "a level of one member in 48 bytes");
  std::size_t room = MemberTree::RoomBytes(member_room);
  auto* node = new (::operator new(sizeof(ArrayNode) + room)) ArrayNode();
  if (member_room > 0) node->members.AdoptRoom(node + 1, room, member_room);
  return node;
}

// The caller's storage must span the node plus RoomBytes(member_room). The recorded grains make
// Destroy give back a part of the value block rather than delete the node.
ArrayNode* ArrayNode::CreateAt(void* at, uint32_t member_room, uint32_t block_grains) noexcept {
  auto* node = new (at) ArrayNode();
  node->block_grains = block_grains;
  if (member_room > 0) {
    node->members.AdoptRoom(node + 1, MemberTree::RoomBytes(member_room), member_room);
  }
  return node;
}

// Moves the sequence into a new node and destroys the old one. Members are not carried over, so
// the old node must have none, and the caller must replace its pointer to it. The new node is
// created first, so a failed allocation leaves the old one intact.
ArrayNode* ArrayNode::WithMemberRoom(ArrayNode* node, uint32_t member_room) {
  ArrayNode* grown = Create(member_room);
  grown->items = node->items;
  grown->count = node->count;
  grown->capacity = node->capacity;
  grown->items_in_block = node->items_in_block;
  // With no items and a zero count, destroying the old node neither releases the elements nor
  // frees the storage that `grown` now owns.
  node->items = nullptr;
  node->count = 0;
  Destroy(node);
  return grown;
}

void ArrayNode::Destroy(ArrayNode* node) noexcept {
  BlockPartRelease release;
  Destroy(node, release);
}

void ArrayNode::Destroy(ArrayNode* node, BlockPartRelease& release) noexcept {
  // Looked up before the destructor runs, because it depends on the node's own fields.
  unsigned char* block = node->Block();
  node->~ArrayNode();
  if (block != nullptr) {
    release.Add(block);
  } else {
    ::operator delete(node);
  }
}

// Elements have to be destroyed before the storage they lie in is freed. Items inside a value
// block are not freed here, as they have no allocation of their own.
ArrayNode::~ArrayNode() {
  ReleaseElements(count);
  if (!items_in_block) ::operator delete(items);
}

// The element storage and its capacity stay with the node, so refilling up to the old capacity
// allocates nothing.
void ArrayNode::Clear() noexcept {
  // Counted down first: what is released is no longer part of the node.
  uint32_t elements = count;
  count = 0;
  ReleaseElements(elements);
  members.Clear();
}

// Ends lifetimes only; count and storage are the caller's concern. The downward loop tests before
// it decrements, so 3 elements go as 2, 1, 0 and zero elements do nothing.
void ArrayNode::ReleaseElements(uint32_t elements) noexcept {
  if constexpr (kReleasesLastFirst) {
    for (uint32_t i = elements; i-- > 0;) items[i].~DataValue();
  } else {
    for (uint32_t i = 0; i < elements; ++i) items[i].~DataValue();
  }
}

bool ArrayNode::Holds(const DataValue* value) const noexcept {
  // Compared as integers: the blocks are unrelated objects.
  auto at = reinterpret_cast<uintptr_t>(value);
  auto first = reinterpret_cast<uintptr_t>(items);
  // The test `at >= first` must come before the subtraction, which would wrap around for an
  // address below the items. Only direct elements are covered, not values nested inside them.
  if (items != nullptr && at >= first && at - first < sizeof(DataValue) * std::size_t{count}) {
    return true;
  }
  return members.Holds(value);
}

// `required` must not be below `count`, or the elements beyond it would be dropped without being
// destroyed. Slots between the old and new count become default values.
void ArrayNode::GrowTo(uint32_t required) {
  if (required > capacity) {
    // Grows by half, in 64 bits so the sum cannot overflow. Appending one at a time takes the
    // capacity through 1, 2, 3, 4, 6, 9: at 4 the half step gives 6, while at 1 it gives only 1
    // and `required` wins. If the half step passes the element limit, exactly `required` is taken.
    uint64_t grown = uint64_t{capacity} + capacity / 2;
    Regrow(grown > DataValue::kMaxElements ? required
                                           : std::max(static_cast<uint32_t>(grown), required));
  }
  for (uint32_t i = count; i < required; ++i) new (&items[i]) DataValue();
  count = required;
}

// `fresh_capacity` must be at least `count`, since that many values are copied. The allocation
// comes first, so a throw leaves the node unchanged. Pointers and references to elements are
// invalid afterwards.
void ArrayNode::Regrow(uint32_t fresh_capacity) {
  auto* fresh = static_cast<DataValue*>(::operator new(sizeof(DataValue) * fresh_capacity));
  // Values move by their bytes, and a moved-from value owns nothing, so the
  // old slots need no destruction. Storage in a value block stays there.
  if (count > 0) std::memcpy(static_cast<void*>(fresh), items, sizeof(DataValue) * count);
  if (!items_in_block) ::operator delete(items);
  items = fresh;
  capacity = fresh_capacity;
  items_in_block = false;
}

void ArrayNode::ReserveElements(DataValue& list, uint32_t more) {
  if (list.isNull()) {
    // Made aside: on a failure the list stays null.
    DataValue made;
    made.ensureArray();
    ReserveElements(made, more);
    list.swap(made);
    return;
  }
  // A value that is neither null nor an array is left alone without an error, since reserving must
  // not discard its content.
  if (!list.isArray()) return;
  ArrayNode& node = list.asNode();
  // A wish past the element limit is cut down to it rather than refused. The new capacity is
  // exact, without the half step of GrowTo: 3 elements and 2 more in a capacity of 4 give 5.
  uint64_t wanted = std::min<uint64_t>(uint64_t{node.count} + more, DataValue::kMaxElements);
  if (wanted > node.capacity) node.Regrow(static_cast<uint32_t>(wanted));
}

SortedTable::SortedTable(DataValue& table, uint32_t members) {
  // Made aside: on a failure the table is as it was.
  DataValue made;
  made.becomeArray(members);
  // Taken before the move and still valid after it, because a move carries the pointer over and
  // leaves the node at its address. With zero members becomeArray makes an empty array, and asNode
  // gives it a node.
  node_ = &made.asNode();
  table = std::move(made);
}

SortedTable::SortedTable(ValueBlock& block, DataValue& table, uint32_t members) noexcept {
  block.MakeTable(table, members);
  // The block chooses the shape, so it is read back here. Add tests `flat_` first and uses `node_`
  // only when that is null.
  ArrayPayload payload = ArrayPayload::Of(table);
  if (payload.shape == ArrayShape::kFlat) {
    flat_ = payload.Flat();
  } else {
    node_ = payload.Node();
  }
}

// A key that fits is laid out once here, so that adding it to one table after another only copies
// ready bytes and reuses the probe.
SortedTable::Key::Key(std::string_view text) noexcept : probe(text), laid_out{} {
  if (probe.fits) ByteString::Store(laid_out, text);  // inline: allocates nothing
}

// Returns the new member's value for the caller to fill in. Nothing here looks for an existing
// member with the same key, unlike DataValue::member.
DataValue& SortedTable::Add(const Key& key) {
  if (flat_ != nullptr) {
    if (key.probe.fits) return flat_->AppendLaidOut(key.laid_out).second;
    return flat_->Append(key.probe.key).second;
  }
  if (!key.probe.fits) return node_->members.Append(key.probe).second;
  // The table was made with room for its members.
  MemberSlot order{nullptr, key.probe.prefix, key.probe.tail};
  return node_->members.AppendLaidOut(order, key.laid_out).second;
}

}  // namespace internal

DataKey::DataKey(std::string_view text) : bytes_{} {
  ByteString::Store(bytes_, text);
}

void DataKey::ReleaseHeap() noexcept {
  ByteString::ReleaseKey(bytes_);
}

// ---- Life cycle -------------------------------------------------------------

DataValue::DataValue(std::string_view bytes) : bytes_{} {
  ByteString::Store(bytes_, bytes);
}

DataValue DataValue::list(std::initializer_list<DataValue> elements) {
  DataValue made;
  made.ensureArray();
  if (elements.size() == 0) return made;
  if (elements.size() >= kMaxElements)
    throw std::length_error("DataValue::list: too many elements");
  // A single element goes through append, which keeps it in the one-element shape without a node.
  if (elements.size() == 1) {
    made.append(*elements.begin());
    return made;
  }
  ArrayNode& node = made.asNode();
  // The storage is exactly as long as the list. An initializer list gives const access only, so
  // the elements are copied, and a copy may throw.
  node.items = static_cast<DataValue*>(::operator new(sizeof(DataValue) * elements.size()));
  node.capacity = static_cast<uint32_t>(elements.size());
  for (const DataValue& element : elements) {
    new (&node.items[node.count]) DataValue(element);
    ++node.count;  // what is built stays releasable
  }
  return made;
}

DataValue DataValue::table(std::initializer_list<std::pair<std::string_view, DataValue>> members) {
  DataValue made;
  // One member makes a level of its own kind (array_shape.h), with no room.
  made.becomeArray(members.size() > 1
                       ? static_cast<uint32_t>(std::min<std::size_t>(members.size(), kMaxMembers))
                       : 0);
  // A repeated key finds the member already made and the later value replaces the earlier: {"a",
  // 1}, {"a", 2} gives one member holding 2. Keys past the limit make member() throw, though the
  // room above was capped.
  for (const auto& [key, value] : members) made.member(key) = value;
  return made;
}

// Copies deeply where something is owned: a long string gets a block of its own even if the source
// lies in a value block, and an array is cloned. Other kinds are complete in their bytes, inline
// strings included.
DataValue::DataValue(const DataValue& other) : bytes_{} {
  switch (other.bytes_[kTagByte]) {
    case kTagHeapString:
      ByteString::Store(bytes_, other.stringValue());
      break;
    case kTagArray:
      DataValueTreeOps::Clone(other, *this);
      break;
    default:
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      break;
  }
}

void DataValue::releaseOwned() noexcept {
  if (bytes_[kTagByte] == kTagHeapString) {
    ByteString::Release(bytes_);
  } else if (bytes_[kTagByte] == kTagArray) {
    DataValueTreeOps::Destroy(ArrayPayload::Of(bytes_));
  }
  // The pointer bytes still hold the released address; changing the tag is what keeps them from
  // being used or released again.
  bytes_[kTagByte] = kTagNull;
}

// The copy is finished before the old content goes, so a throw changes nothing and `other` may be
// this value or lie inside it.
DataValue& DataValue::operator=(const DataValue& other) {
  DataValue copy(other);
  swap(copy);
  return *this;
}

DataValue& DataValue::operator=(DataValue&& other) noexcept {
  // A value cannot hold itself: a move into one of the source's own members
  // or elements leaves both as they are.
  if (other.isArray() && DataValueTreeOps::HoldsDirectly(other, this)) return *this;
  // Through a temporary, so that `other` may live inside this value.
  DataValue taken(std::move(other));
  // The old content now sits in `taken` and is released on return. For `v = std::move(v[0])` the
  // element has been taken out by then, so releasing the old array does not touch it.
  swap(taken);
  return *this;
}

DataValue& DataValue::operator=(std::string_view bytes) {
  // Relies on the order of the tags: those that own storage are kTagHeapString and above. reset
  // uses the same boundary, so a new owning tag has to be placed on that side.
  if (bytes_[kTagByte] < kTagHeapString) {  // owns nothing, so `bytes` is not its own
    ByteString::Store(bytes_, bytes);
    return *this;
  }
  // Laid out aside first: `bytes` may be this value's own.
  DataValue text(bytes);
  swap(text);
  return *this;
}

DataValue& DataValue::operator=(const char* text) {
  // A null pointer gives an empty string, not a null value.
  return *this = std::string_view(text ? text : "");
}

void DataValue::reset() noexcept {
  if (bytes_[kTagByte] >= kTagHeapString) releaseOwned();
  bytes_[kTagByte] = kTagNull;
}

// Exchanging the bytes is enough, since ownership travels with the pointer. It allocates nothing
// and cannot fail, which the assignments use as their last step.
void DataValue::swap(DataValue& other) noexcept {
  unsigned char held[sizeof bytes_];
  std::memcpy(held, bytes_, sizeof bytes_);
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memcpy(other.bytes_, held, sizeof bytes_);
}

// ---- Inspection -------------------------------------------------------------

namespace {

// The elements of an array value: storage and count.
struct Elements {
  DataValue* items;
  uint32_t count;
};

// The payload's pointer, whatever the shape.
void* PointerOf(const unsigned char* bytes) noexcept {
  void* pointer;
  // Copied out rather than read through a cast pointer, because the storage is an array of
  // unsigned char.
  std::memcpy(&pointer, bytes, sizeof pointer);
  return pointer;
}

Elements ElementsOf(const unsigned char* bytes) noexcept {
  // The node first: most arrays that are read are tables or lists.
  const auto shape = static_cast<ArrayShape>(bytes[internal::kArrayShapeByte]);
  if (shape == ArrayShape::kNode) {
    const ArrayNode& node = *static_cast<const ArrayNode*>(PointerOf(bytes));
    return {node.items, node.count};
  }
  // A lone element is presented as a sequence of one, so callers need no case of their own. Shapes
  // without elements give a null pointer and zero.
  if (shape == ArrayShape::kElement) return {static_cast<DataValue*>(PointerOf(bytes)), 1};
  return {nullptr, 0};
}

// The value must already be known to be an array. A lone member is compared by its text directly,
// and the empty and one-element shapes have nothing to find.
DataMember* FindMember(const unsigned char* bytes, std::string_view key) noexcept {
  ArrayPayload payload = ArrayPayload::Of(bytes);
  if (payload.shape == ArrayShape::kNode) return payload.Node()->members.Find(KeyProbe(key));
  if (payload.shape == ArrayShape::kMember && payload.Cell()->member.first.view() == key) {
    return &payload.Cell()->member;
  }
  if (payload.shape == ArrayShape::kFlat) return payload.Flat()->Find(key);
  return nullptr;
}

}  // namespace

// Counts the sequence only; keyed members are counted by keyCount. Values that are not arrays give
// 0.
int32_t DataValue::size() const noexcept {
  return isArray() ? static_cast<int32_t>(ElementsOf(bytes_).count) : 0;
}

int32_t DataValue::keyCount() const noexcept {
  if (!isArray()) return 0;
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kNode) {
    return static_cast<int32_t>(payload.Node()->members.size());
  }
  if (payload.shape == ArrayShape::kFlat) return static_cast<int32_t>(payload.Flat()->count);
  return payload.shape == ArrayShape::kMember ? 1 : 0;
}

// Asks about array content only, so it is true for every value that is not an array, even a string
// with text in it.
bool DataValue::empty() const noexcept {
  return size() == 0 && keyCount() == 0;
}

uint32_t DataValue::capacity() const noexcept {
  if (!isArray()) return 0;
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kNode) return payload.Node()->capacity;
  return payload.shape == ArrayShape::kElement ? 1 : 0;
}

const DataValue* DataValue::find(std::string_view key) const noexcept {
  if (!isArray()) return nullptr;
  DataMember* found = FindMember(bytes_, key);
  return found ? &found->second : nullptr;
}

DataValue* DataValue::find(std::string_view key) noexcept {
  if (!isArray()) return nullptr;
  DataMember* found = FindMember(bytes_, key);
  return found ? &found->second : nullptr;
}

// Gives null past the end and leaves the value alone, where at() would extend the sequence.
const DataValue* DataValue::element(uint32_t index) const noexcept {
  if (!isArray()) return nullptr;
  Elements elements = ElementsOf(bytes_);
  return index < elements.count ? &elements.items[index] : nullptr;
}

// ---- Access -----------------------------------------------------------------

namespace {

// The leaf that the iterators of a lone member or a flat table stand under:
// nothing follows it.
const internal::MemberLeaf kLoneMemberLeaf{nullptr, nullptr, 0, 0};

// The first position among a table's members and the end, the leaves they
// lie in and the bytes of a position, whatever the table's shape.
struct MemberBounds {
  const void* first = nullptr;
  // The end of the first leaf, not of the whole table. The two differ as soon as the members fill
  // more than one leaf.
  const void* first_end = nullptr;
  const internal::MemberLeaf* first_leaf = nullptr;
  const void* end = nullptr;
  const internal::MemberLeaf* end_leaf = nullptr;
  uint32_t stride = sizeof(internal::MemberSlot);
};

MemberBounds BoundsOf(const DataValue& value, const unsigned char* bytes) noexcept {
  if (!value.isArray()) return {};
  ArrayPayload payload = ArrayPayload::Of(bytes);
  if (payload.shape == ArrayShape::kMember) {
    const internal::MemberSlot* slot = payload.Cell()->AsSlot();
    return {slot, slot + 1, &kLoneMemberLeaf, slot + 1, &kLoneMemberLeaf};
  }
  if (payload.shape == ArrayShape::kFlat) {
    DataMember* const* order = payload.Flat()->Order();
    DataMember* const* end = order + payload.Flat()->count;
    // Positions in a flat table are bare member pointers instead of slots, so the stride shrinks
    // to the size of a pointer.
    return {order, end, &kLoneMemberLeaf, end, &kLoneMemberLeaf, sizeof(DataMember*)};
  }
  if (payload.shape != ArrayShape::kNode) return {};
  const MemberTree& members = payload.Node()->members;
  const internal::MemberLeaf* first = members.FirstLeaf();
  const internal::MemberLeaf* last = members.LastLeaf();
  // A node may have elements and no members. Null bounds make begin and end equal.
  if (first == nullptr) return {};
  return {first->Slots(), first->Slots() + first->count, first, last->Slots() + last->count, last};
}

}  // namespace

// Any other kind of value loses its content and becomes an empty array; an array is left as it is.
void DataValue::ensureArray() {
  if (!isArray()) becomeArray(0);
}

// Discards the present content even if the value is already an array. Zero room gives the empty
// shape, which needs no allocation.
void DataValue::becomeArray(uint32_t member_room) {
  // Made before the release: a failure changes nothing.
  ArrayPayload payload{nullptr, ArrayShape::kEmpty};
  if (member_room > 0) payload = {ArrayNode::Create(member_room), ArrayShape::kNode};
  reset();
  payload.Attach(*this);
}

// Turns any array shape into a node, keeping its content. The value must be an array. The bytes
// are rewritten only at the end, so until then they describe the old shape.
ArrayNode& DataValue::asNode() {
  // A table's first members go into its node's own block.
  constexpr uint32_t kFirstRoom = 4;
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kNode) return *payload.Node();
  ArrayNode* node = ArrayNode::Create(payload.shape == ArrayShape::kMember ? kFirstRoom : 0);
  if (payload.shape == ArrayShape::kElement) {
    // The element's own storage is a sequence of one; one in a value block
    // moves out of it, as values move, by its bytes.
    DataValue* element = payload.Element();
    if (payload.grains != 0) {
      try {
        element = static_cast<DataValue*>(::operator new(sizeof(DataValue)));
      } catch (...) {
        ArrayNode::Destroy(node);
        throw;
      }
      std::memcpy(static_cast<void*>(element), payload.Element(), sizeof(DataValue));
      // Only the storage goes back: the element now lives at its new address, and running its
      // destructor here would release what it owns a second time. The move out is needed because
      // the node frees its items with operator delete.
      payload.FreeCellStorage();
    }
    node->items = element;
    node->count = 1;
    node->capacity = 1;
  } else if (payload.shape == ArrayShape::kMember) {
    node->members.AdoptCell(payload, KeyProbe(payload.Cell()->member.first.view()));
  } else if (payload.shape == ArrayShape::kFlat) {
    try {
      node->members.AdoptFlat(payload);
    } catch (...) {
      ArrayNode::Destroy(node);
      throw;
    }
  }
  ArrayPayload{node, ArrayShape::kNode}.Store(bytes_);
  return *node;
}

void DataValue::reserveMembers(uint32_t more) {
  auto present = static_cast<uint32_t>(keyCount());
  // Written as a subtraction because `present + more` could overflow 32 bits.
  if (more > kMaxMembers - present) {
    throw std::length_error("DataValue::reserveMembers: past the member limit");
  }
  // Other content is replaced by an empty table. On an array a request for zero does nothing, so a
  // compact shape is not turned into a node for it.
  if (!isArray()) return becomeArray(more);
  if (more > 0) asNode().members.Reserve(more);
}

namespace {

// A level of one element made of the empty array `list`.
DataValue& MakeLoneElement(unsigned char* list) {
  // Allocated raw to match FreeCell. The old payload is overwritten without a release, which is
  // right only because an empty array owns nothing.
  auto* element = new (::operator new(sizeof(DataValue))) DataValue();
  ArrayPayload{element, ArrayShape::kElement}.Store(list);
  return *element;
}

}  // namespace

DataValue& DataValue::at(uint32_t index) {
  ensureArray();
  if (index >= kMaxElements) throw std::length_error("DataValue::at: index past the element limit");
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (index == 0 && payload.shape == ArrayShape::kElement) return *payload.Element();
  if (index == 0 && payload.shape == ArrayShape::kEmpty) return MakeLoneElement(bytes_);
  ArrayNode& node = payload.shape == ArrayShape::kNode ? *payload.Node() : asNode();
  // Reaching past the end fills the gap with default values: at(4) on two elements grows the count
  // to 5 and makes slots 2, 3 and 4. Growth may move the sequence, so earlier references to
  // elements can become invalid.
  if (index >= node.count) node.GrowTo(index + 1);
  return node.items[index];
}

// The value is taken by copy or move before the array changes, so appending a copy of one of its
// own elements survives the move of the storage.
DataValue& DataValue::append(DataValue value) {
  ensureArray();
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kEmpty) {
    DataValue& appended = MakeLoneElement(bytes_);
    appended.swap(value);
    return appended;
  }
  ArrayNode& node = payload.shape == ArrayShape::kNode ? *payload.Node() : asNode();
  if (node.count >= kMaxElements) {
    throw std::length_error("DataValue::append: sequence at its element limit");
  }
  node.GrowTo(node.count + 1);
  DataValue& appended = node.items[node.count - 1];
  // The new slot is built as a default value and then swapped with the argument, a step that
  // cannot fail once the room exists.
  appended.swap(value);
  return appended;
}

// Finds the member or makes it with a default value. The first key makes a one-member cell, a
// second one brings the node, and a flat table stays flat for as long as only present keys are
// asked for.
DataValue& DataValue::member(std::string_view key) {
  // A table's first members go into its node's own block.
  constexpr uint32_t kFirstRoom = 4;
  ArrayPayload payload =
      isArray() ? ArrayPayload::Of(bytes_) : ArrayPayload{nullptr, ArrayShape::kEmpty};
  ArrayNode* node = payload.shape == ArrayShape::kNode ? payload.Node() : nullptr;
  if (node == nullptr) {
    if (payload.shape == ArrayShape::kEmpty) {
      // Made before the release: a failure changes nothing.
      MemberCell* cell = MemberCell::Make(key);
      // The cell already has its own copy of the key, so `key` may view the string that is
      // released here.
      reset();
      ArrayPayload{cell, ArrayShape::kMember}.Attach(*this);
      return cell->member.second;
    }
    if (payload.shape == ArrayShape::kMember && payload.Cell()->member.first.view() == key) {
      return payload.Cell()->member.second;
    }
    if (payload.shape == ArrayShape::kFlat) {
      if (DataMember* found = payload.Flat()->Find(key)) return found->second;
    }
    node = &asNode();
  }
  if (!node->members.HasStorage() && node->block_grains == 0) {
    // (A node in a value block stays where it is: its members' storage is
    // then a block of their own.)
    node = ArrayNode::WithMemberRoom(node, kFirstRoom);
    // WithMemberRoom has destroyed the old node, so the value must point to the new one before
    // anything below can throw.
    ArrayPayload{node, ArrayShape::kNode}.Store(bytes_);
  }
  MemberTree& members = node->members;
  KeyProbe probe(key);
  MemberTree::Path path;
  // On a miss `path` keeps the place where the key belongs, and InsertAt uses it without a second
  // search. The tree must not change in between. The limit is checked only after this, so present
  // keys stay reachable in a full table.
  if (DataMember* found = members.Locate(probe, path)) return found->second;
  if (members.size() >= kMaxMembers) {
    throw std::length_error("DataValue::member: keyed part at its member limit");
  }
  return members.InsertAt(probe, path).second;
}

std::size_t DataValue::erase(std::string_view key) noexcept {
  if (!isArray()) return 0;
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kNode)
    return payload.Node()->members.Erase(KeyProbe(key)) ? 1 : 0;
  if (payload.shape == ArrayShape::kFlat) {
    uint32_t at;
    if (payload.Flat()->Find(key, &at) == nullptr) return 0;
    payload.Flat()->EraseAt(at);
    return 1;
  }
  if (payload.shape != ArrayShape::kMember || payload.Cell()->member.first.view() != key) return 0;
  payload.FreeCell();
  // The cell is gone, so its pointer has to be replaced. The value stays an array, now empty.
  ArrayPayload{nullptr, ArrayShape::kEmpty}.Store(bytes_);
  return 1;
}

bool DataValue::eraseElement(uint32_t index) noexcept {
  if (!isArray()) return false;
  ArrayPayload payload = ArrayPayload::Of(bytes_);
  if (payload.shape == ArrayShape::kElement && index == 0) {
    payload.FreeCell();
    ArrayPayload{nullptr, ArrayShape::kEmpty}.Store(bytes_);
    return true;
  }
  if (payload.shape != ArrayShape::kNode || index >= payload.Node()->count) return false;
  ArrayNode& node = *payload.Node();
  // Destroyed before its bytes are overwritten. Erasing index 1 of 5 then moves 3 values down, and
  // the stale last slot needs no destructor because its value lives on one place lower.
  node.items[index].~DataValue();
  // Values move by their bytes.
  std::memmove(static_cast<void*>(node.items + index), node.items + index + 1,
               sizeof(DataValue) * (node.count - index - 1));
  --node.count;
  return true;
}

DataValue::Iterator DataValue::erase(ConstIterator position) noexcept {
  const DataValue* first = isArray() ? ElementsOf(bytes_).items : nullptr;
  // Kept as an index because erasing a lone element frees its storage. `begin()` is then null and
  // the index 0, which equals end().
  auto index = static_cast<uint32_t>(position.at_ - first);
  eraseElement(index);
  return begin() + static_cast<Iterator::difference_type>(index);
}

void DataValue::pop_back() noexcept {
  // Does nothing on an empty sequence or on a value that is not an array.
  if (int32_t count = size(); count > 0) eraseElement(static_cast<uint32_t>(count - 1));
}

DataValue::MemberIterator DataValue::erase(ConstMemberIterator position) noexcept {
  ConstMemberIterator next = std::next(position);
  // Holds the address of the member itself, which survives the erasure, where the slot or order
  // entry that `next` stands on may shift.
  const DataMember* after = next != std::as_const(*this).membersEnd() ? &*next : nullptr;
  erase(position->first.view());
  if (after == nullptr) return membersEnd();
  if (ArrayPayload payload = ArrayPayload::Of(bytes_); payload.shape == ArrayShape::kFlat) {
    // Members stay put; the one after has moved up one place in the order.
    uint32_t at = 0;
    payload.Flat()->Find(after->first.view(), &at);
    MemberBounds b = BoundsOf(*this, bytes_);
    return MemberIterator(payload.Flat()->Order() + at, b.end, b.end_leaf, b.stride);
  }
  // Members stay put, but the index may have moved their slots: the one
  // after is found again by its key.
  MemberTree::Path path;
  // Node() holds here: a member after the erased one means there were at least two, so the shape
  // was never a lone cell, and the flat table has been dealt with above.
  ArrayPayload::Of(bytes_).Node()->members.Locate(KeyProbe(after->first.view()), path);
  return MemberIterator(path.leaf, path.at);
}

// Empties the value but keeps its type: false, 0, 0.0, an empty string or an empty array. reset is
// the one that makes it null.
void DataValue::clear() noexcept {
  switch (bytes_[kTagByte]) {
    case kTagNull:
      return;
    case kTagBoolean:
      return setBoolean(false);
    case kTagInteger:
      return setWhole(0);
    case kTagNumber:
      return setNumber(0.0);
    case kTagArray: {
      ArrayPayload payload = ArrayPayload::Of(bytes_);
      if (payload.shape == ArrayShape::kNode) return payload.Node()->Clear();
      // A level of one element or member keeps no storage once empty.
      releaseOwned();
      // releaseOwned has left the value null, and this makes it an array again.
      return ArrayPayload{nullptr, ArrayShape::kEmpty}.Store(bytes_);
    }
    default:  // a string
      ByteString::Release(bytes_);
      ByteString::Store(bytes_, std::string_view());  // inline: allocates nothing
      return;
  }
}

// ---- Iteration --------------------------------------------------------------

DataValue::Iterator DataValue::begin() noexcept {
  // For a value that is not an array, begin and end are both null, so a loop over it runs zero
  // times.
  return Iterator(isArray() ? ElementsOf(bytes_).items : nullptr);
}
DataValue::Iterator DataValue::end() noexcept {
  if (!isArray()) return Iterator(nullptr);
  Elements elements = ElementsOf(bytes_);
  return Iterator(elements.items + elements.count);
}
DataValue::ConstIterator DataValue::begin() const noexcept {
  return ConstIterator(isArray() ? ElementsOf(bytes_).items : nullptr);
}
DataValue::ConstIterator DataValue::end() const noexcept {
  if (!isArray()) return ConstIterator(nullptr);
  Elements elements = ElementsOf(bytes_);
  return ConstIterator(elements.items + elements.count);
}

namespace {}  // namespace

DataValue::MemberIterator DataValue::membersBegin() noexcept {
  MemberBounds b = BoundsOf(*this, bytes_);
  return MemberIterator(b.first, b.first_end, b.first_leaf, b.stride);
}
DataValue::MemberIterator DataValue::membersEnd() noexcept {
  MemberBounds b = BoundsOf(*this, bytes_);
  // The end position is also passed as the end of its leaf, so nothing is left to step through.
  return MemberIterator(b.end, b.end, b.end_leaf, b.stride);
}
DataValue::ConstMemberIterator DataValue::membersBegin() const noexcept {
  MemberBounds b = BoundsOf(*this, bytes_);
  return ConstMemberIterator(b.first, b.first_end, b.first_leaf, b.stride);
}
DataValue::ConstMemberIterator DataValue::membersEnd() const noexcept {
  MemberBounds b = BoundsOf(*this, bytes_);
  return ConstMemberIterator(b.end, b.end, b.end_leaf, b.stride);
}
DataValue::Members DataValue::members() noexcept {
  return Members(membersBegin(), membersEnd(), static_cast<std::size_t>(keyCount()));
}
DataValue::ConstMembers DataValue::members() const noexcept {
  return ConstMembers(membersBegin(), membersEnd(), static_cast<std::size_t>(keyCount()));
}

// ---- Readings ---------------------------------------------------------------

int32_t DataValue::asInt(int32_t fallback) const {
  // Only integers, numbers and strings that parse have a reading; a boolean gives the fallback
  // here, though asString writes it out as text.
  switch (type()) {
    case DataType::integer:
      return intValue();
    case DataType::number:
      return internal::TruncateToInt32(numberValue());
    case DataType::string: {
      double number = 0;
      return parseNumber(number) ? internal::TruncateToInt32(number) : fallback;
    }
    default:
      return fallback;  // null, boolean and array have no integer reading
  }
}

std::string DataValue::asString(std::string_view fallback) const {
  switch (type()) {
    case DataType::boolean:
      return boolValue() ? "true" : "false";
    case DataType::integer:
    case DataType::number: {
      std::string text;
      formatNumber(text);
      return text;
    }
    case DataType::string:
      return std::string(stringValue());
    default:
      // Null and arrays have no text of their own.
      return std::string(fallback);
  }
}

bool DataValue::parseNumber(double& out) const {
  if (bytes_[kTagByte] == kTagHeapString) {
    // The block ends in a NUL, and the reading stops at the first NUL.
    return internal::ParseNumberText(stringValue().data(), out);
  }
  if (bytes_[kTagByte] != kTagInlineString) return false;
  // An inline string has no NUL guaranteed after it, as its length byte may follow directly. The
  // zero-filled copy has one byte more than the longest inline text, so it ends in a NUL at full
  // length too.
  char text[internal::kMaxInlineBytes + 1] = {};
  std::string_view bytes = stringValue();
  std::memcpy(text, bytes.data(), bytes.size());
  return internal::ParseNumberText(text, out);
}

bool DataValue::formatNumber(std::string& out) const {
  if (isInteger()) {
    // Every 32-bit integer has fewer than 14 digits, so "%.14g" of it is its
    // plain decimal text.
    out = internal::FormatIntegerText(intValue());
    return true;
  }
  if (isNumber()) {
    out = internal::FormatNumberText(numberValue());
    return true;
  }
  // Other types leave `out` untouched, as parseNumber does with a value that is not a string.
  return false;
}

bool operator==(const DataValue& a, const DataValue& b) {
  // Decides the matter for values that are not arrays. Two arrays that pass still have to be
  // compared by content in Equal.
  if (!DataValueTreeOps::ShallowEqual(a, b)) return false;
  return !a.isArray() || DataValueTreeOps::Equal(a, b);
}

}  // namespace tessel
