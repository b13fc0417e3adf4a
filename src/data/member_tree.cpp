#include "member_tree.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "array_shape.h"
#include "port/port.h"

namespace tessel::internal {

// separators[i] is the first key under children[i + 1].
struct MemberTree::Inner {
  uint32_t count;  // children
  uint32_t unused;
  void* children[kInnerChildren];
  MemberSlot separators[kInnerChildren - 1];
};

struct MemberTree::Block {
  Block* previous;
  std::size_t bytes;  // room behind the header
};

namespace {

// The first leaf of a table that grows one member at a time.
constexpr uint32_t kFirstLeafSlots = 4;

// The slots of a root leaf that outgrows `capacity`: it doubles, from the
// first size up to a full leaf's. The growth's cost and the growth itself
// both ask it.
constexpr uint32_t GrownRootLeafSlots(uint32_t capacity) noexcept {
  return std::min(std::max(capacity * 2, kFirstLeafSlots), MemberTree::kLeafSlots);
}

static_assert(sizeof(DataMember) % alignof(MemberLeaf) == 0);
static_assert(sizeof(MemberLeaf) % alignof(MemberSlot) == 0);

// A search of a node touches a handful of its cache lines, one after the
// other; asking for them all first lets their loads overlap.
void PrefetchBytes(const void* begin, std::size_t bytes) noexcept {
  constexpr std::size_t kLine = 64;
  const char* p = static_cast<const char*>(begin);
  for (std::size_t at = 0; at < bytes; at += kLine) port::Prefetch(p + at);
}

// Orders slots by their prefix and tail alone (kOrEqual: the first slot
// above the probe, else the first not below it).
template <bool kOrEqual>
inline uint32_t PairBound(const MemberSlot* slots, uint32_t n, const KeyProbe& probe) noexcept {
  const uint64_t prefix = probe.prefix;
  const uint64_t tail = probe.tail;
  uint32_t low = 0;
  uint32_t high = n;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    const MemberSlot& slot = slots[middle];
    bool before = slot.prefix != prefix ? slot.prefix < prefix
                                        : (kOrEqual ? slot.tail <= tail : slot.tail < tail);
    if (before) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// The first of `n` slots whose key is not below the probe's (kUpper: is
// above it). Prefix and tail tell but between long keys whose first 14
// bytes are the same: those are told apart by their keys.
template <bool kUpper>
uint32_t KeyBound(const MemberSlot* slots, uint32_t n, const KeyProbe& probe) noexcept {
  // A small node is read in a few lines anyway.
  constexpr uint32_t kPrefetchPast = 16;
  if (n > kPrefetchPast) PrefetchBytes(slots, sizeof(MemberSlot) * n);
  if (probe.fits) {
    return PairBound<kUpper>(slots, n, probe);
  }
  uint32_t low = PairBound<false>(slots, n, probe);
  uint32_t high = low + PairBound<true>(slots + low, n - low, probe);
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    int order = slots[middle].member->first.view().compare(probe.key);
    if (kUpper ? order <= 0 : order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

uint32_t LeafLowerBound(const MemberLeaf& leaf, const KeyProbe& probe) noexcept {
  return KeyBound<false>(leaf.Slots(), leaf.count, probe);
}

}  // namespace

std::size_t MemberTree::LeafBytes(uint32_t capacity) noexcept {
  return sizeof(MemberLeaf) + sizeof(MemberSlot) * std::size_t{capacity};
}

std::size_t MemberTree::InnerBytes() noexcept {
  return sizeof(Inner);
}

std::size_t MemberTree::ManyLeavesRoomBytes(uint32_t members) noexcept {
  std::size_t bytes = sizeof(DataMember) * std::size_t{members};
  // Filled in key order, every leaf but the last is full, and so is every
  // inner node but the last of its level.
  std::size_t nodes = (std::size_t{members} + kLeafSlots - 1) / kLeafSlots;
  bytes += nodes * LeafBytes(kLeafSlots);
  while (nodes > 1) {
    nodes = (nodes + kInnerChildren - 1) / kInnerChildren;
    bytes += nodes * InnerBytes();
  }
  return bytes;
}

void MemberTree::AdoptRoom(void* room, std::size_t bytes, uint32_t members) noexcept {
  own_room_ = static_cast<unsigned char*>(room);
  // The most a table's own room holds: its members' limit, each with its
  // slot and a share of its leaf and of the inner nodes.
  static_assert(uint64_t{DataValue::kMaxMembers} * (sizeof(DataMember) + sizeof(MemberSlot) + 2) <
                uint64_t{UINT32_MAX});
  own_room_bytes_ = static_cast<uint32_t>(bytes);
  room_next_ = own_room_;
  room_end_ = own_room_ + bytes;
  if (members > 0) {
    MemberLeaf* leaf = MakeLeaf(std::min(members, kLeafSlots));
    root_ = first_leaf_ = last_leaf_ = leaf;
  }
}

MemberTree::~MemberTree() {
  ReleaseAll();
}

void MemberTree::AdoptCell(const ArrayPayload& lone, const KeyProbe& probe) noexcept {
  assert(count_ == 0 && last_leaf_ != nullptr && last_leaf_->capacity > 0);
  MemberCell* cell = lone.Cell();
  last_leaf_->Slots()[last_leaf_->count++] = MemberSlot{&cell->member, probe.prefix, probe.tail};
  ++count_;
  adopted_ = cell;
  adopted_grains_ = lone.grains;
}

void MemberTree::AdoptFlat(const ArrayPayload& flat) {
  assert(count_ == 0 && root_ == nullptr);
  const FlatTable& table = *flat.Flat();
  const uint32_t n = table.count;
  if (n > 0) {
    // The index of n members added in key order, made before anything
    // changes.
    EnsureRoom(RoomBytes(n) - sizeof(DataMember) * std::size_t{n});
    MemberLeaf* leaf = MakeLeaf(std::min(n, kLeafSlots));
    root_ = first_leaf_ = last_leaf_ = leaf;
    for (uint32_t i = 0; i < n; ++i) {
      DataMember* member = table.Order()[i];
      KeyProbe probe(member->first.view());
      MemberSlot slot{member, probe.prefix, probe.tail};
      if (last_leaf_->count < last_leaf_->capacity) {
        last_leaf_->Slots()[last_leaf_->count++] = slot;
        ++count_;
        continue;
      }
      Path path;
      EdgePath(path, true);
      assert(static_cast<std::size_t>(room_end_ - room_next_) >= GrowthBytes(path));
      Link(path, slot);
    }
  }
  adopted_ = flat.pointer;
  adopted_flat_ = true;
  adopted_grains_ = flat.grains;
}

void MemberTree::ReleaseAll() noexcept {
  ForEachMember([](DataMember& member) { member.~DataMember(); });
  // The adopted member was released with the others; its cell's storage
  // (which an erase may have handed to another member) goes now.
  if (adopted_ != nullptr) {
    ArrayPayload{adopted_, adopted_flat_ ? ArrayShape::kFlat : ArrayShape::kMember, adopted_grains_}
        .FreeCellStorage();
  }
  adopted_ = nullptr;
  adopted_flat_ = false;
  while (blocks_ != nullptr) {
    Block* block = blocks_;
    blocks_ = block->previous;
    ::operator delete(block);
  }
}

void MemberTree::Clear() noexcept {
  ReleaseAll();
  root_ = nullptr;
  height_ = 0;
  count_ = 0;
  first_leaf_ = last_leaf_ = nullptr;
  free_members_ = free_leaves_ = free_inners_ = nullptr;
  free_leaf_count_ = free_inner_count_ = 0;
  room_next_ = own_room_;
  room_end_ = own_room_ != nullptr ? own_room_ + own_room_bytes_ : nullptr;
}

bool MemberTree::Holds(const void* p) const noexcept {
  auto within = [p](const unsigned char* begin, std::size_t bytes) {
    // Compared as integers: the blocks are unrelated objects.
    auto at = reinterpret_cast<uintptr_t>(p);
    auto first = reinterpret_cast<uintptr_t>(begin);
    return at >= first && at - first < bytes;
  };
  if (own_room_ != nullptr && within(own_room_, own_room_bytes_)) return true;
  if (adopted_ != nullptr &&
      within(static_cast<const unsigned char*>(adopted_),
             adopted_flat_ ? FlatTable::Bytes(static_cast<const FlatTable*>(adopted_)->capacity)
                           : sizeof(MemberCell))) {
    return true;
  }
  for (const Block* block = blocks_; block != nullptr; block = block->previous) {
    if (within(reinterpret_cast<const unsigned char*>(block + 1), block->bytes)) return true;
  }
  return false;
}

DataMember* MemberTree::Find(const KeyProbe& probe) const noexcept {
  if (root_ == nullptr) return nullptr;
  void* node = root_;
  for (int level = 0; level < height_; ++level) {
    const Inner& inner = *static_cast<const Inner*>(node);
    node = inner.children[KeyBound<true>(inner.separators, inner.count - 1, probe)];
  }
  const MemberLeaf& leaf = *static_cast<const MemberLeaf*>(node);
  uint32_t at = LeafLowerBound(leaf, probe);
  if (at == leaf.count || CompareKey(leaf.Slots()[at], probe) != 0) return nullptr;
  return leaf.Slots()[at].member;
}

void MemberTree::EdgePath(Path& path, bool last) const noexcept {
  void* node = root_;
  path.height = height_;
  for (int level = 0; level < height_; ++level) {
    Inner* inner = static_cast<Inner*>(node);
    uint32_t child = last ? inner->count - 1 : 0;
    path.inners[level] = inner;
    path.child[level] = child;
    node = inner->children[child];
  }
  path.leaf = static_cast<MemberLeaf*>(node);
  path.at = path.leaf != nullptr && last ? path.leaf->count : 0;
}

DataMember* MemberTree::Locate(const KeyProbe& probe, Path& path) const noexcept {
  // Tables are often filled in key order, or in reverse: a key past the last
  // goes behind it, one before the first in front of it, without a search.
  if (count_ == 0 || CompareKey(last_leaf_->Slots()[last_leaf_->count - 1], probe) < 0) {
    EdgePath(path, true);
    return nullptr;
  }
  if (CompareKey(first_leaf_->Slots()[0], probe) > 0) {
    EdgePath(path, false);
    return nullptr;
  }
  void* node = root_;
  path.height = height_;
  for (int level = 0; level < height_; ++level) {
    Inner* inner = static_cast<Inner*>(node);
    uint32_t low = KeyBound<true>(inner->separators, inner->count - 1, probe);
    path.inners[level] = inner;
    path.child[level] = low;
    node = inner->children[low];
  }
  MemberLeaf* leaf = static_cast<MemberLeaf*>(node);
  path.leaf = leaf;
  path.at = LeafLowerBound(*leaf, probe);
  if (path.at < leaf->count && CompareKey(leaf->Slots()[path.at], probe) == 0) {
    return leaf->Slots()[path.at].member;
  }
  return nullptr;
}

std::size_t MemberTree::GrowthBytes(const Path& path) const noexcept {
  const MemberLeaf* leaf = path.leaf;
  if (leaf == nullptr) return LeafBytes(kFirstLeafSlots);
  if (leaf->count < leaf->capacity) return 0;
  if (leaf->capacity < kLeafSlots) {
    return LeafBytes(GrownRootLeafSlots(leaf->capacity));
  }
  // A split: one more leaf, one more node for each full node above it, and
  // a new root when they all are; the free lists give what they hold.
  uint32_t inners = 0;
  int level = path.height - 1;
  while (level >= 0 && static_cast<const Inner*>(path.inners[level])->count == kInnerChildren) {
    ++inners;
    --level;
  }
  if (level < 0) ++inners;
  std::size_t leaf_bytes = free_leaf_count_ > 0 ? 0 : LeafBytes(kLeafSlots);
  uint32_t carved_inners = inners > free_inner_count_ ? inners - free_inner_count_ : 0;
  return leaf_bytes + carved_inners * InnerBytes();
}

void MemberTree::EnsureRoom(std::size_t bytes) {
  if (static_cast<std::size_t>(room_end_ - room_next_) >= bytes) return;
  // Blocks grow with the table, so a table of n members has O(log n) of them.
  constexpr std::size_t kBytesPerMember = sizeof(DataMember) + 2 * sizeof(MemberSlot);
  std::size_t room = std::max(bytes, (std::size_t{count_} + kFirstLeafSlots) * kBytesPerMember);
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + room));
  block->previous = blocks_;
  block->bytes = room;
  blocks_ = block;
  room_next_ = reinterpret_cast<unsigned char*>(block + 1);
  room_end_ = room_next_ + room;
}

void* MemberTree::Carve(std::size_t bytes) noexcept {
  assert(static_cast<std::size_t>(room_end_ - room_next_) >= bytes);
  void* carved = room_next_;
  room_next_ += bytes;
  return carved;
}

MemberLeaf* MemberTree::MakeLeaf(uint32_t capacity) noexcept {
  auto* leaf = static_cast<MemberLeaf*>(Carve(LeafBytes(capacity)));
  leaf->previous = nullptr;
  leaf->next = nullptr;
  leaf->count = 0;
  leaf->capacity = capacity;
  return leaf;
}

MemberLeaf* MemberTree::MakeFullLeaf() noexcept {
  if (free_leaves_ == nullptr) return MakeLeaf(kLeafSlots);
  void* storage = free_leaves_;
  free_leaves_ = free_leaves_->next;
  --free_leaf_count_;
  auto* leaf = static_cast<MemberLeaf*>(storage);
  leaf->previous = nullptr;
  leaf->next = nullptr;
  leaf->count = 0;
  leaf->capacity = kLeafSlots;
  return leaf;
}

MemberTree::Inner* MemberTree::MakeInner() noexcept {
  if (free_inners_ == nullptr) return static_cast<Inner*>(Carve(InnerBytes()));
  void* storage = free_inners_;
  free_inners_ = free_inners_->next;
  --free_inner_count_;
  return static_cast<Inner*>(storage);
}

void MemberTree::Release(void* storage, FreeCell*& list) noexcept {
  list = new (storage) FreeCell{list};
}

void MemberTree::Release(void* storage, FreeCell*& list, uint32_t& count) noexcept {
  list = new (storage) FreeCell{list};
  ++count;
}

void MemberTree::Reserve(uint32_t more) {
  if (more == 0) return;
  // Members, then the leaves and inner nodes that adding them in key order
  // can make, with slack for the nodes they pass on the way.
  std::size_t leaves = more / kLeafSlots + 3;
  std::size_t bytes = sizeof(DataMember) * std::size_t{more} + leaves * LeafBytes(kLeafSlots);
  std::size_t nodes = leaves;
  for (int level = 0; level < kMaxHeight && (level <= height_ + 1 || nodes > 2); ++level) {
    nodes = nodes / kInnerChildren + 2;
    bytes += nodes * InnerBytes();
  }
  EnsureRoom(bytes);
}

DataMember& MemberTree::InsertAt(const KeyProbe& probe, const Path& path) {
  if (free_members_ != nullptr) {
    EnsureRoom(GrowthBytes(path));
    FreeCell* cell = free_members_;
    FreeCell* rest = cell->next;
    DataMember* made;
    try {
      made = new (cell) DataMember(probe.key);
    } catch (...) {
      new (cell) FreeCell{rest};  // the failed key wrote over the link
      throw;
    }
    free_members_ = rest;
    Link(path, MemberSlot{made, probe.prefix, probe.tail});
    return *made;
  }
  EnsureRoom(sizeof(DataMember) + GrowthBytes(path));
  // Made in place before it is carved: a failure to store its key leaves
  // the room as it was.
  DataMember* made = new (room_next_) DataMember(probe.key);
  room_next_ += sizeof(DataMember);
  Link(path, MemberSlot{made, probe.prefix, probe.tail});
  return *made;
}

DataMember& MemberTree::Append(const KeyProbe& probe) {
  if (last_leaf_ != nullptr && last_leaf_->count < last_leaf_->capacity) {
    // Room in the last leaf: no path to walk (a result item's seven keys).
    EnsureRoom(sizeof(DataMember));
    DataMember* made = new (room_next_) DataMember(probe.key);
    room_next_ += sizeof(DataMember);
    last_leaf_->Slots()[last_leaf_->count++] = MemberSlot{made, probe.prefix, probe.tail};
    ++count_;
    return *made;
  }
  Path path;
  EdgePath(path, true);
  return InsertAt(probe, path);
}

void MemberTree::AppendCopy(const MemberSlot& source) {
  const DataMember& from = *source.member;
  if (last_leaf_ != nullptr && last_leaf_->count < last_leaf_->capacity) {
    // Room in the last leaf: no path to walk.
    EnsureRoom(sizeof(DataMember));
    DataMember* made = new (room_next_) DataMember(from.first.view(), from.second);
    room_next_ += sizeof(DataMember);
    last_leaf_->Slots()[last_leaf_->count++] = MemberSlot{made, source.prefix, source.tail};
    ++count_;
    return;
  }
  Path path;
  EdgePath(path, true);
  EnsureRoom(sizeof(DataMember) + GrowthBytes(path));
  DataMember* made = new (room_next_) DataMember(from.first.view(), from.second);
  room_next_ += sizeof(DataMember);
  Link(path, MemberSlot{made, source.prefix, source.tail});
}

DataMember& MemberTree::AppendLaidOut(const MemberSlot& order,
                                      const unsigned char (&key)[16]) noexcept {
  if (last_leaf_ != nullptr && last_leaf_->count < last_leaf_->capacity) {
    auto* made = new (Carve(sizeof(DataMember))) DataMember(key);
    last_leaf_->Slots()[last_leaf_->count++] = MemberSlot{made, order.prefix, order.tail};
    ++count_;
    return *made;
  }
  Path path;
  EdgePath(path, true);
  assert(static_cast<std::size_t>(room_end_ - room_next_) >=
         sizeof(DataMember) + GrowthBytes(path));
  auto* made = new (Carve(sizeof(DataMember))) DataMember(key);
  Link(path, MemberSlot{made, order.prefix, order.tail});
  return *made;
}

void MemberTree::CopyFrom(const MemberTree& source) {
  for (const MemberLeaf* leaf = source.first_leaf_; leaf != nullptr; leaf = leaf->next) {
    const MemberSlot* slots = leaf->Slots();
    // Members added out of key order lie scattered: their loads overlap.
    for (uint32_t i = 0; i < leaf->count; ++i) PrefetchBytes(slots[i].member, sizeof(DataMember));
    for (uint32_t i = 0; i < leaf->count; ++i) AppendCopy(slots[i]);
  }
}

void MemberTree::Link(const Path& path, MemberSlot slot) noexcept {
  ++count_;
  MemberLeaf* leaf = path.leaf;
  uint32_t at = path.at;
  if (leaf == nullptr) {
    leaf = MakeLeaf(kFirstLeafSlots);
    root_ = first_leaf_ = last_leaf_ = leaf;
    height_ = 0;
    leaf->Slots()[0] = slot;
    leaf->count = 1;
    return;
  }
  if (leaf->count < leaf->capacity) {
    MemberSlot* slots = leaf->Slots();
    std::memmove(slots + at + 1, slots + at, sizeof(MemberSlot) * (leaf->count - at));
    slots[at] = slot;
    ++leaf->count;
    return;
  }
  if (leaf->capacity < kLeafSlots) {
    // Only a root leaf is ever smaller than full size: it grows in place of
    // itself.
    assert(height_ == 0);
    MemberLeaf* grown = MakeLeaf(GrownRootLeafSlots(leaf->capacity));
    MemberSlot* to = grown->Slots();
    const MemberSlot* from = leaf->Slots();
    std::memcpy(to, from, sizeof(MemberSlot) * at);
    to[at] = slot;
    std::memcpy(to + at + 1, from + at, sizeof(MemberSlot) * (leaf->count - at));
    grown->count = leaf->count + 1;
    root_ = first_leaf_ = last_leaf_ = grown;
    return;
  }
  // Split. At the ends of the table (keys in order, or in reverse order) the
  // full part stays full and the new leaf takes only the new slot.
  uint32_t keep = kLeafSlots / 2;
  if (leaf == last_leaf_ && at == leaf->count) {
    keep = kLeafSlots;
  } else if (leaf == first_leaf_ && at == 0) {
    keep = 0;
  }
  MemberLeaf* right = MakeFullLeaf();
  right->count = kLeafSlots - keep;
  std::memcpy(right->Slots(), leaf->Slots() + keep, sizeof(MemberSlot) * right->count);
  leaf->count = keep;
  right->previous = leaf;
  right->next = leaf->next;
  if (leaf->next != nullptr) {
    leaf->next->previous = right;
  } else {
    last_leaf_ = right;
  }
  leaf->next = right;
  MemberLeaf* into = leaf;
  if (at > keep || (at == keep && keep > 0)) {
    into = right;
    at -= keep;
  }
  MemberSlot* slots = into->Slots();
  std::memmove(slots + at + 1, slots + at, sizeof(MemberSlot) * (into->count - at));
  slots[at] = slot;
  ++into->count;
  InsertIntoInner(path, path.height - 1, right->Slots()[0], right);
}

void MemberTree::InsertIntoInner(const Path& path, int level, MemberSlot separator,
                                 void* child) noexcept {
  for (; level >= 0; --level) {
    auto* inner = static_cast<Inner*>(path.inners[level]);
    uint32_t position = path.child[level] + 1;  // of the new child
    if (inner->count < kInnerChildren) {
      std::memmove(inner->children + position + 1, inner->children + position,
                   sizeof(void*) * (inner->count - position));
      std::memmove(inner->separators + position, inner->separators + position - 1,
                   sizeof(MemberSlot) * (inner->count - position));
      inner->children[position] = child;
      inner->separators[position - 1] = separator;
      ++inner->count;
      return;
    }
    // The node with the new child is laid out whole, then cut in two.
    void* children[kInnerChildren + 1];
    MemberSlot separators[kInnerChildren];
    std::memcpy(children, inner->children, sizeof(void*) * position);
    children[position] = child;
    std::memcpy(children + position + 1, inner->children + position,
                sizeof(void*) * (kInnerChildren - position));
    std::memcpy(separators, inner->separators, sizeof(MemberSlot) * (position - 1));
    separators[position - 1] = separator;
    std::memcpy(separators + position, inner->separators + position - 1,
                sizeof(MemberSlot) * (kInnerChildren - position));
    bool leftmost = true;
    bool rightmost = true;
    for (int above = 0; above < level; ++above) {
      leftmost = leftmost && path.child[above] == 0;
      rightmost = rightmost &&
                  path.child[above] + 1 == static_cast<const Inner*>(path.inners[above])->count;
    }
    uint32_t keep = (kInnerChildren + 1) / 2;  // children that stay
    if (rightmost && position == kInnerChildren) {
      keep = kInnerChildren;
    } else if (leftmost && position == 1) {
      keep = 1;
    }
    Inner* right = MakeInner();
    right->count = kInnerChildren + 1 - keep;
    std::memcpy(right->children, children + keep, sizeof(void*) * right->count);
    std::memcpy(right->separators, separators + keep, sizeof(MemberSlot) * (right->count - 1));
    inner->count = keep;
    std::memcpy(inner->children, children, sizeof(void*) * keep);
    std::memcpy(inner->separators, separators, sizeof(MemberSlot) * (keep - 1));
    separator = separators[keep - 1];
    child = right;
  }
  Inner* root = MakeInner();
  root->count = 2;
  root->children[0] = root_;
  root->children[1] = child;
  root->separators[0] = separator;
  root_ = root;
  ++height_;
  // Every node off the table's two edges is at least half full.
  assert(height_ < kMaxHeight);
}

// ---- Erasing -----------------------------------------------------------------

bool MemberTree::Erase(const KeyProbe& probe) noexcept {
  if (count_ == 0) return false;
  Path path;
  DataMember* gone = Locate(probe, path);
  if (gone == nullptr) return false;
  MemberLeaf* leaf = path.leaf;
  MemberSlot* slots = leaf->Slots();
  std::memmove(slots + path.at, slots + path.at + 1,
               sizeof(MemberSlot) * (leaf->count - path.at - 1));
  --leaf->count;
  --count_;
  if (height_ > 0) {
    Rebalance(path);
    // A separator is the first key of the part right of it, so only the
    // first key of a leaf can be one. Its member is released last: until
    // then the separator still compares.
    if (path.at == 0) ReplaceSeparator(probe, gone);
  }
  gone->~DataMember();
  Release(gone, free_members_);
  return true;
}

void MemberTree::Rebalance(const Path& path) noexcept {
  for (int level = path.height - 1; level >= 0; --level) {
    if (!MendChild(static_cast<Inner*>(path.inners[level]), path.child[level],
                   level == path.height - 1)) {
      break;
    }
  }
  while (height_ > 0 && static_cast<Inner*>(root_)->count == 1) {
    auto* root = static_cast<Inner*>(root_);
    root_ = root->children[0];
    --height_;
    Release(root, free_inners_, free_inner_count_);
  }
}

bool MemberTree::MendChild(Inner* parent, uint32_t child, bool leaves) noexcept {
  auto count_of = [leaves](void* node) {
    return leaves ? static_cast<MemberLeaf*>(node)->count : static_cast<Inner*>(node)->count;
  };
  uint32_t count = count_of(parent->children[child]);
  if (count >= kMinFill) return false;
  if (count == 0) {
    // The last member of the table keeps its leaf, which becomes the root.
    if (count_ == 0) return false;
    RemoveChild(parent, child, leaves);
    return true;
  }
  // A node alone under its parent lies on an edge of the tree, where nodes
  // may be short.
  if (parent->count == 1) return false;
  uint32_t left_at = child > 0 ? child - 1 : 0;
  void* left_node = parent->children[left_at];
  void* right_node = parent->children[left_at + 1];
  MemberSlot& separator = parent->separators[left_at];
  uint32_t l = count_of(left_node);
  uint32_t r = count_of(right_node);
  uint32_t total = l + r;
  if (leaves) {
    auto* left = static_cast<MemberLeaf*>(left_node);
    auto* right = static_cast<MemberLeaf*>(right_node);
    if (total <= kLeafSlots) {
      std::memcpy(left->Slots() + l, right->Slots(), sizeof(MemberSlot) * r);
      left->count = total;
      right->count = 0;
      RemoveChild(parent, left_at + 1, true);
      return true;
    }
    if (l > r) {
      uint32_t k = l - total / 2;
      std::memmove(right->Slots() + k, right->Slots(), sizeof(MemberSlot) * r);
      std::memcpy(right->Slots(), left->Slots() + (l - k), sizeof(MemberSlot) * k);
      left->count = l - k;
      right->count = r + k;
    } else {
      uint32_t k = total / 2 - l;
      std::memcpy(left->Slots() + l, right->Slots(), sizeof(MemberSlot) * k);
      std::memmove(right->Slots(), right->Slots() + k, sizeof(MemberSlot) * (r - k));
      left->count = l + k;
      right->count = r - k;
    }
    separator = right->Slots()[0];
    return false;
  }
  auto* left = static_cast<Inner*>(left_node);
  auto* right = static_cast<Inner*>(right_node);
  if (total <= kInnerChildren) {
    left->separators[l - 1] = separator;
    std::memcpy(left->separators + l, right->separators, sizeof(MemberSlot) * (r - 1));
    std::memcpy(left->children + l, right->children, sizeof(void*) * r);
    left->count = total;
    right->count = 0;
    RemoveChild(parent, left_at + 1, false);
    return true;
  }
  // Children move across through the parent's separator.
  if (l > r) {
    uint32_t k = l - total / 2;
    std::memmove(right->children + k, right->children, sizeof(void*) * r);
    std::memmove(right->separators + k, right->separators, sizeof(MemberSlot) * (r - 1));
    std::memcpy(right->children, left->children + (l - k), sizeof(void*) * k);
    right->separators[k - 1] = separator;
    std::memcpy(right->separators, left->separators + (l - k), sizeof(MemberSlot) * (k - 1));
    separator = left->separators[l - k - 1];
    left->count = l - k;
    right->count = r + k;
  } else {
    uint32_t k = total / 2 - l;
    left->separators[l - 1] = separator;
    std::memcpy(left->children + l, right->children, sizeof(void*) * k);
    std::memcpy(left->separators + l, right->separators, sizeof(MemberSlot) * (k - 1));
    separator = right->separators[k - 1];
    std::memmove(right->children, right->children + k, sizeof(void*) * (r - k));
    std::memmove(right->separators, right->separators + k, sizeof(MemberSlot) * (r - k - 1));
    left->count = l + k;
    right->count = r - k;
  }
  return false;
}

void MemberTree::RemoveChild(Inner* parent, uint32_t child, bool leaves) noexcept {
  void* node = parent->children[child];
  if (leaves) {
    auto* leaf = static_cast<MemberLeaf*>(node);
    assert(leaf->capacity == kLeafSlots);  // only a root leaf is smaller
    UnlinkLeaf(leaf);
    Release(leaf, free_leaves_, free_leaf_count_);
  } else {
    Release(node, free_inners_, free_inner_count_);
  }
  std::memmove(parent->children + child, parent->children + child + 1,
               sizeof(void*) * (parent->count - child - 1));
  if (parent->count > 1) {
    // The separator before the child, or for the first child the one after.
    uint32_t separator = child > 0 ? child - 1 : 0;
    std::memmove(parent->separators + separator, parent->separators + separator + 1,
                 sizeof(MemberSlot) * (parent->count - 2 - separator));
  }
  --parent->count;
}

void MemberTree::UnlinkLeaf(MemberLeaf* leaf) noexcept {
  if (leaf->previous != nullptr) {
    leaf->previous->next = leaf->next;
  } else {
    first_leaf_ = leaf->next;
  }
  if (leaf->next != nullptr) {
    leaf->next->previous = leaf->previous;
  } else {
    last_leaf_ = leaf->previous;
  }
}

void MemberTree::ReplaceSeparator(const KeyProbe& probe, const DataMember* gone) noexcept {
  void* node = root_;
  for (int level = 0; level < height_; ++level) {
    auto* inner = static_cast<Inner*>(node);
    uint32_t low = KeyBound<true>(inner->separators, inner->count - 1, probe);
    if (low > 0 && inner->separators[low - 1].member == gone) {
      // The first key of the part right of it, which an erase never leaves
      // empty.
      void* first = inner->children[low];
      for (int below = level + 1; below < height_; ++below) {
        first = static_cast<Inner*>(first)->children[0];
      }
      inner->separators[low - 1] = static_cast<MemberLeaf*>(first)->Slots()[0];
      return;
    }
    node = inner->children[low];
  }
}

}  // namespace tessel::internal
