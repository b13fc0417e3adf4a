/*
 * Implements a tagged value: its bytes hold a scalar or short string directly, or a pointer to a
 * heap string or an array node that carries both a sequence of elements and a tree of keyed
 * members. The tag byte decides how the rest is read and what must be released. Strings, nodes and
 * element storage lie either in allocations of their own or inside a shared value block, and marks
 * kept beside them tell the release code which. Changes that need memory mostly build the new
 * content first and swap it in, so a failed allocation leaves the old value whole.
 */
#include "tessel/data_value.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "array_node.h"
#include "byte_string.h"
#include "number_text.h"
#include "sorted_table.h"
#include "tree_ops.h"
#include "value_block.h"

namespace tessel {

using internal::ArrayNode;
using internal::ByteString;
using internal::KeyProbe;
using internal::MemberTree;

namespace internal {

// ---- Byte strings -----------------------------------------------------------

void ByteString::Store(unsigned char* bytes, std::string_view text) {
  if (text.size() <= kMaxInlineBytes) {
    // Two whole words, zeros after the text, then length and tag.
    std::size_t n = text.size();
    // Both words are loaded before either is stored, so text that lies in `bytes` itself is still
    // read whole.
    uint64_t head = LoadPadded(text.data(), n < 8 ? n : 8);
    uint64_t rest = n > 8 ? LoadPadded(text.data() + 8, n - 8) : 0;
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + 8, &rest, sizeof rest);
    bytes[kInlineLengthByte] = static_cast<unsigned char>(n);
    bytes[kTagByte] = kTagInlineString;
    return;
  }
  std::size_t size = text.size();
  // The block holds the length, the text and a NUL: 20 characters with an 8-byte size_t take 29
  // bytes. It is allocated before `bytes` is touched, so a throw here leaves the old content as it
  // was.
  auto* block = static_cast<char*>(::operator new(sizeof size + size + 1));
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text.data(), size);
  block[sizeof size + size] = '\0';
  std::memcpy(bytes, &block, sizeof block);
  const uint32_t own_block = 0;
  std::memcpy(bytes + kBlockGrainsByte, &own_block, sizeof own_block);
  bytes[kTagByte] = kTagHeapString;
}

// Writes the same layout as the heap branch of Store, but into memory the caller supplies, which
// must have room for the length, the text and the NUL. The given `grains` take the place of the
// zero that marks a string with its own allocation.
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

// Gives back the storage but leaves the tag and pointer in `bytes` as they were. The caller must
// overwrite them at once, as releaseOwned and clear do, or the block would be released twice.
void ByteString::Release(unsigned char* bytes) noexcept {
  if (bytes[kTagByte] != kTagHeapString) return;
  if (unsigned char* value_block = BlockOf(bytes)) return ReleaseBlockParts(value_block, 1);
  char* block;
  std::memcpy(&block, bytes, sizeof block);
  ::operator delete(block);
}

// Unlike Release, this gives nothing back for text inside a value block: a key there is not
// counted as a part of the block, so subtracting one for it would upset the count.
void ByteString::ReleaseKey(unsigned char* bytes) noexcept {
  if (bytes[kTagByte] != kTagHeapString || BlockOf(bytes) != nullptr) return;
  char* block;
  std::memcpy(&block, bytes, sizeof block);
  ::operator delete(block);
}

// ---- Array payloads ---------------------------------------------------------

static_assert(sizeof(ArrayNode) % alignof(DataMember) == 0);

// Node and member room share one allocation, the room starting right behind the node; the
// assertion above keeps that spot aligned for members. With no room asked for, the tree starts
// without storage.
ArrayNode* ArrayNode::Create(uint32_t member_room) {
  std::size_t room = MemberTree::RoomBytes(member_room);
  auto* node = new (::operator new(sizeof(ArrayNode) + room)) ArrayNode();
  if (member_room > 0) node->members.AdoptRoom(node + 1, room, member_room);
  return node;
}

// The memory at `at` must hold the node followed by RoomBytes(member_room) bytes. Nothing is
// allocated, and `block_grains` is what later marks the node as part of a value block.
ArrayNode* ArrayNode::CreateAt(void* at, uint32_t member_room, uint32_t block_grains) noexcept {
  auto* node = new (at) ArrayNode();
  node->block_grains = block_grains;
  if (member_room > 0) {
    node->members.AdoptRoom(node + 1, MemberTree::RoomBytes(member_room), member_room);
  }
  return node;
}

// Replaces a node by one with member room, handing over the element storage as it is. Members are
// not carried over, so the old node must have none. Create runs first, so a throw leaves `node`
// intact; afterwards `node` is gone and the caller must store the returned pointer.
ArrayNode* ArrayNode::WithMemberRoom(ArrayNode* node, uint32_t member_room) {
  ArrayNode* grown = Create(member_room);
  grown->items = node->items;
  grown->count = node->count;
  grown->capacity = node->capacity;
  grown->items_in_block = node->items_in_block;
  // Emptied so that Destroy neither ends the elements nor frees the storage that `grown` now owns.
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
  // Asked for while the node is still alive; after the destructor its fields may no longer be
  // read.
  unsigned char* block = node->Block();
  node->~ArrayNode();
  if (block != nullptr) {
    release.Add(block);
  } else {
    ::operator delete(node);
  }
}

// Only the first `count` slots hold values; the slots from there to `capacity` are raw memory and
// must not be destroyed. The member tree is torn down by its own destructor.
ArrayNode::~ArrayNode() {
  for (uint32_t i = 0; i < count; ++i) items[i].~DataValue();
  if (!items_in_block) ::operator delete(items);
}

void ArrayNode::Clear() noexcept {
  // Counted down first: what is released is no longer part of the node.
  uint32_t elements = count;
  count = 0;
  for (uint32_t i = 0; i < elements; ++i) items[i].~DataValue();
  members.Clear();
}

bool ArrayNode::Holds(const DataValue* value) const noexcept {
  // Compared as integers: the blocks are unrelated objects.
  auto at = reinterpret_cast<uintptr_t>(value);
  // Testing `at >= first` before subtracting keeps the unsigned difference from wrapping for an
  // address below the storage.
  auto first = reinterpret_cast<uintptr_t>(items);
  if (items != nullptr && at >= first && at - first < sizeof(DataValue) * std::size_t{count}) {
    return true;
  }
  return members.Holds(value);
}

// `required` must not be below `count`: a smaller one would drop elements without destroying them.
// Capacity grows by half, so 10 slots asked for an 11th become 15, while 0 or 1 slots grow to just
// what is required. The sum is taken in 64 bits so that it cannot wrap before the limit test.
void ArrayNode::GrowTo(uint32_t required) {
  if (required > capacity) {
    uint64_t grown = uint64_t{capacity} + capacity / 2;
    Regrow(grown > DataValue::kMaxElements ? required
                                           : std::max(static_cast<uint32_t>(grown), required));
  }
  for (uint32_t i = count; i < required; ++i) new (&items[i]) DataValue();
  count = required;
}

// `fresh_capacity` must be at least `count`. The allocation comes first, so a throw changes
// nothing; after success, pointers and references to elements are out of date.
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

// A null becomes an array, while a value that is neither null nor an array is left alone. The
// inner call sees an array, so it recurses just once.
void ArrayNode::ReserveElements(DataValue& list, uint32_t more) {
  if (list.isNull()) {
    // Made aside: on a failure the list stays null.
    DataValue made;
    made.ensureArray();
    ReserveElements(made, more);
    list.swap(made);
    return;
  }
  if (!list.isArray()) return;
  ArrayNode& node = *list.arrayNode();
  // Requests past the element limit are cut down to it instead of throwing. Growth is exact: 5
  // elements and 10 more give 15 slots, not half as many again.
  uint64_t wanted = std::min<uint64_t>(uint64_t{node.count} + more, DataValue::kMaxElements);
  if (wanted > node.capacity) node.Regrow(static_cast<uint32_t>(wanted));
}

// Whatever `table` held is dropped. `node_` points at the node made here, so it is valid only
// while `table` keeps that node.
SortedTable::SortedTable(DataValue& table, uint32_t members) {
  table.becomeArray(members);
  node_ = table.arrayNode();
}

SortedTable::SortedTable(ValueBlock& block, DataValue& table, uint32_t members) noexcept {
  block.MakeTable(table, members);
  node_ = table.arrayNode();
}

// `laid_out` stays zero when the probe does not fit; Add tests the same flag before it reads those
// bytes.
SortedTable::Key::Key(std::string_view text) noexcept : probe(text), laid_out{} {
  if (probe.fits) ByteString::Store(laid_out, text);  // inline: allocates nothing
}

// Appends without the search that member() makes; order and duplicates are not checked here, so
// both rest with the caller.
DataValue& SortedTable::Add(const Key& key) {
  if (!key.probe.fits) return node_->members.Append(key.probe).second;
  // The table was made with room for its members.
  MemberSlot order{key.probe.prefix, key.probe.tail, nullptr};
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

// Elements are copied, since an initializer list gives only const access. If a copy throws, `made`
// releases the elements counted so far along with the storage.
DataValue DataValue::list(std::initializer_list<DataValue> elements) {
  DataValue made;
  made.ensureArray();
  if (elements.size() == 0) return made;
  if (elements.size() >= kMaxElements)
    throw std::length_error("DataValue::list: too many elements");
  ArrayNode& node = *made.arrayNode();
  node.items = static_cast<DataValue*>(::operator new(sizeof(DataValue) * elements.size()));
  node.capacity = static_cast<uint32_t>(elements.size());
  for (const DataValue& element : elements) {
    new (&node.items[node.count]) DataValue(element);
    ++node.count;  // what is built stays releasable
  }
  return made;
}

// Goes through member(), so a repeated key keeps its last value: {"a", 1}, {"a", 2} gives one
// member holding 2. The room is cut to the member limit, which also keeps the cast from losing
// bits.
DataValue DataValue::table(std::initializer_list<std::pair<std::string_view, DataValue>> members) {
  DataValue made;
  made.becomeArray(static_cast<uint32_t>(std::min<std::size_t>(members.size(), kMaxMembers)));
  for (const auto& [key, value] : members) made.member(key) = value;
  return made;
}

// Makes a deep copy. A heap string gets an allocation of its own even when the source lies in a
// value block; scalars and inline strings are complete in their bytes.
DataValue::DataValue(const DataValue& other) : bytes_{} {
  switch (other.bytes_[kTagByte]) {
    case kTagHeapString:
      ByteString::Store(bytes_, other.stringValue());
      break;
    case kTagArray: {
      ArrayNode* node = DataValueTreeOps::Clone(*other.arrayNode());
      std::memcpy(bytes_, &node, sizeof node);
      bytes_[kTagByte] = kTagArray;
      break;
    }
    default:
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      break;
  }
}

// The tag is set to null at the end so that a later reset or destructor does not release the same
// storage again.
void DataValue::releaseOwned() noexcept {
  if (bytes_[kTagByte] == kTagHeapString) {
    ByteString::Release(bytes_);
  } else if (bytes_[kTagByte] == kTagArray) {
    DataValueTreeOps::Destroy(arrayNode());
  }
  bytes_[kTagByte] = kTagNull;
}

// The copy is complete before the old content goes, so `other` may be this value or lie inside it,
// and a throw leaves this value unchanged.
DataValue& DataValue::operator=(const DataValue& other) {
  DataValue copy(other);
  swap(copy);
  return *this;
}

DataValue& DataValue::operator=(DataValue&& other) noexcept {
  // A value cannot hold itself: a move into one of the source's own members
  // or elements leaves both as they are.
  if (other.isArray() && other.arrayNode()->Holds(this)) return *this;
  // Through a temporary, so that `other` may live inside this value.
  DataValue taken(std::move(other));
  swap(taken);
  return *this;
}

DataValue& DataValue::operator=(std::string_view bytes) {
  if (bytes_[kTagByte] < kTagHeapString) {  // owns nothing, so `bytes` is not its own
    ByteString::Store(bytes_, bytes);
    return *this;
  }
  // Laid out aside first: `bytes` may be this value's own.
  DataValue text(bytes);
  swap(text);
  return *this;
}

// A null pointer is stored as the empty string, not as a null value.
DataValue& DataValue::operator=(const char* text) {
  return *this = std::string_view(text ? text : "");
}

// Depends on the tags that own storage being numbered from kTagHeapString up;
// operator=(std::string_view) relies on the same order.
void DataValue::reset() noexcept {
  if (bytes_[kTagByte] >= kTagHeapString) releaseOwned();
  bytes_[kTagByte] = kTagNull;
}

void DataValue::swap(DataValue& other) noexcept {
  unsigned char held[sizeof bytes_];
  std::memcpy(held, bytes_, sizeof bytes_);
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memcpy(other.bytes_, held, sizeof bytes_);
}

// ---- Inspection -------------------------------------------------------------

int32_t DataValue::size() const noexcept {
  return isArray() ? static_cast<int32_t>(arrayNode()->count) : 0;
}

int32_t DataValue::keyCount() const noexcept {
  return isArray() ? static_cast<int32_t>(arrayNode()->members.size()) : 0;
}

bool DataValue::empty() const noexcept {
  // Only elements and members count, so a string such as "abc" or the number 5 is empty too.
  return !isArray() || (arrayNode()->count == 0 && arrayNode()->members.size() == 0);
}

uint32_t DataValue::capacity() const noexcept {
  return isArray() ? arrayNode()->capacity : 0;
}

const DataValue* DataValue::find(std::string_view key) const noexcept {
  if (!isArray()) return nullptr;
  DataMember* found = arrayNode()->members.Find(KeyProbe(key));
  return found ? &found->second : nullptr;
}

DataValue* DataValue::find(std::string_view key) noexcept {
  if (!isArray()) return nullptr;
  DataMember* found = arrayNode()->members.Find(KeyProbe(key));
  return found ? &found->second : nullptr;
}

// Gives null past the end, where at() would extend the sequence.
const DataValue* DataValue::element(uint32_t index) const noexcept {
  if (!isArray() || index >= arrayNode()->count) return nullptr;
  return &arrayNode()->items[index];
}

// ---- Access -----------------------------------------------------------------

void DataValue::ensureArray() {
  if (!isArray()) becomeArray(0);
}

// Replaces the content even when it is already an array; ensureArray is the call that keeps an
// existing one.
void DataValue::becomeArray(uint32_t member_room) {
  // Made before the release: a failure changes nothing.
  ArrayNode* node = ArrayNode::Create(member_room);
  reset();
  std::memcpy(bytes_, &node, sizeof node);
  bytes_[kTagByte] = kTagArray;
}

void DataValue::reserveMembers(uint32_t more) {
  uint32_t present = isArray() ? arrayNode()->members.size() : 0;
  // Subtracting from the limit avoids a sum `present + more` that could wrap around and pass the
  // test.
  if (more > kMaxMembers - present) {
    throw std::length_error("DataValue::reserveMembers: past the member limit");
  }
  if (!isArray()) return becomeArray(more);
  arrayNode()->members.Reserve(more);
}

// Indexes past the end extend the sequence: at(5) on 2 elements default-constructs slots 2 to 5
// and gives a size of 6. The reference is good only until the storage next grows.
DataValue& DataValue::at(uint32_t index) {
  ensureArray();
  if (index >= kMaxElements) throw std::length_error("DataValue::at: index past the element limit");
  ArrayNode& node = *arrayNode();
  if (index >= node.count) node.GrowTo(index + 1);
  return node.items[index];
}

// `value` is taken by value, so appending one of this array's own elements is sound: the copy
// exists before GrowTo can move the storage. The swap then puts it in place without a second copy.
DataValue& DataValue::append(DataValue value) {
  ensureArray();
  ArrayNode& node = *arrayNode();
  if (node.count >= kMaxElements) {
    throw std::length_error("DataValue::append: sequence at its element limit");
  }
  node.GrowTo(node.count + 1);
  DataValue& appended = node.items[node.count - 1];
  appended.swap(value);
  return appended;
}

DataValue& DataValue::member(std::string_view key) {
  // A table's first members go into its node's own block.
  constexpr uint32_t kFirstRoom = 4;
  if (!isArray()) {
    becomeArray(kFirstRoom);
  } else if (!arrayNode()->members.HasStorage() && arrayNode()->block_grains == 0) {
    // (A node in a value block stays where it is: its members' storage is
    // then a block of their own.)
    ArrayNode* grown = ArrayNode::WithMemberRoom(arrayNode(), kFirstRoom);
    // Only the pointer changes; the tag already says array. The member tree must be fetched after
    // this, since the old node is gone.
    std::memcpy(bytes_, &grown, sizeof grown);
  }
  MemberTree& members = arrayNode()->members;
  KeyProbe probe(key);
  MemberTree::Path path;
  // Locate fills `path` for InsertAt, which saves a second search. The limit is tested only after
  // a miss, so existing keys remain reachable in a full table.
  if (DataMember* found = members.Locate(probe, path)) return found->second;
  if (members.size() >= kMaxMembers) {
    throw std::length_error("DataValue::member: keyed part at its member limit");
  }
  return members.InsertAt(probe, path).second;
}

std::size_t DataValue::erase(std::string_view key) noexcept {
  if (!isArray()) return 0;
  return arrayNode()->members.Erase(KeyProbe(key)) ? 1 : 0;
}

// Empties the value but keeps its type: 7 becomes 0, "abc" becomes "", and an array keeps its node
// and element storage. Use reset to get null.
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
    case kTagArray:
      return arrayNode()->Clear();
    default:  // a string
      ByteString::Release(bytes_);
      ByteString::Store(bytes_, std::string_view());  // inline: allocates nothing
      return;
  }
}

// ---- Iteration --------------------------------------------------------------

DataValue::Iterator DataValue::begin() noexcept {
  return Iterator(isArray() ? arrayNode()->items : nullptr);
}
DataValue::Iterator DataValue::end() noexcept {
  return Iterator(isArray() ? arrayNode()->items + arrayNode()->count : nullptr);
}
DataValue::ConstIterator DataValue::begin() const noexcept {
  return ConstIterator(isArray() ? arrayNode()->items : nullptr);
}
DataValue::ConstIterator DataValue::end() const noexcept {
  return ConstIterator(isArray() ? arrayNode()->items + arrayNode()->count : nullptr);
}
DataValue::MemberIterator DataValue::membersBegin() noexcept {
  return MemberIterator(isArray() ? arrayNode()->members.FirstLeaf() : nullptr, 0);
}
DataValue::MemberIterator DataValue::membersEnd() noexcept {
  // The end is the last leaf at its current count, or a null leaf at 0 when there is none, which
  // then equals membersBegin. It must be taken anew after members are added or erased.
  const internal::MemberLeaf* last = isArray() ? arrayNode()->members.LastLeaf() : nullptr;
  return MemberIterator(last, last != nullptr ? last->count : 0);
}
DataValue::ConstMemberIterator DataValue::membersBegin() const noexcept {
  return ConstMemberIterator(isArray() ? arrayNode()->members.FirstLeaf() : nullptr, 0);
}
DataValue::ConstMemberIterator DataValue::membersEnd() const noexcept {
  const internal::MemberLeaf* last = isArray() ? arrayNode()->members.LastLeaf() : nullptr;
  return ConstMemberIterator(last, last != nullptr ? last->count : 0);
}
DataValue::Members DataValue::members() noexcept {
  return Members(membersBegin(), membersEnd(), static_cast<std::size_t>(keyCount()));
}
DataValue::ConstMembers DataValue::members() const noexcept {
  return ConstMembers(membersBegin(), membersEnd(), static_cast<std::size_t>(keyCount()));
}

// ---- Readings ---------------------------------------------------------------

int32_t DataValue::asInt(int32_t fallback) const {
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
      // The result can be ignored: formatNumber succeeds for both types that reach this case.
      formatNumber(text);
      return text;
    }
    case DataType::string:
      return std::string(stringValue());
    default:
      return std::string(fallback);
  }
}

bool DataValue::parseNumber(double& out) const {
  if (bytes_[kTagByte] == kTagHeapString) {
    // The block ends in a NUL, and the reading stops at the first NUL.
    return internal::ParseNumberText(stringValue().data(), out);
  }
  if (bytes_[kTagByte] != kTagInlineString) return false;
  // Inline text has no NUL of its own to rely on, so it is copied into a zeroed buffer one byte
  // longer than the longest inline text.
  char text[internal::kMaxInlineBytes + 1] = {};
  std::string_view bytes = stringValue();
  std::memcpy(text, bytes.data(), bytes.size());
  return internal::ParseNumberText(text, out);
}

// Returns false for other types and leaves `out` untouched.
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
  return false;
}

// Types must match first, so the integer 1 and the number 1.0 are unequal. Numbers compare as
// doubles: 0.0 equals -0.0, and NaN differs even from itself.
bool operator==(const DataValue& a, const DataValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case DataType::null:
      return true;
    case DataType::boolean:
      return a.boolValue() == b.boolValue();
    case DataType::integer:
      return a.intValue() == b.intValue();
    case DataType::number:
      return a.numberValue() == b.numberValue();
    case DataType::string:
      return a.stringValue() == b.stringValue();
    case DataType::array:
      return DataValueTreeOps::Equal(*a.arrayNode(), *b.arrayNode());
  }
  return false;
}

}  // namespace tessel
