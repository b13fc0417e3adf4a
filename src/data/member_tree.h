// The keyed part of a table: members in storage that never moves, reached
// through a B+ tree of slots in ascending unsigned byte order of the keys.
//
// The leaves hold the slots and are chained in key order (iteration walks
// them); inner nodes route a search by the first key of each child. Members
// and index nodes are carved from the table's own room and from blocks that
// grow with the table, so nothing the index outgrows is freed before the
// table: members stay put, and a failed allocation happens before anything
// changes. Reads never write.
//
// Erasing a member merges or evens out the nodes it leaves under a quarter
// full with a neighbour, so the tree stays O(log n) high; the storage of an
// erased member and of a merged node goes on a free list that later
// insertions take from first, so erasing and inserting in turn does not grow
// the table's storage.

#ifndef TESSEL_SRC_DATA_MEMBER_TREE_H_
#define TESSEL_SRC_DATA_MEMBER_TREE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_string.h"
#include "tessel/data_value.h"

namespace tessel::internal {

struct ArrayPayload;

class MemberTree {
 public:
  // Slots in a full leaf, children of a full inner node.
  static constexpr uint32_t kLeafSlots = 64;
  static constexpr uint32_t kInnerChildren = 64;
  // Far above the height of a tree of kMaxMembers members.
  static constexpr int kMaxHeight = 16;

  // Where a key is or belongs: the inner nodes passed and the child taken in
  // each, then the leaf and the position in it.
  struct Path {
    int height = 0;
    void* inners[kMaxHeight];
    uint32_t child[kMaxHeight];
    MemberLeaf* leaf = nullptr;
    uint32_t at = 0;
  };

  MemberTree() = default;
  MemberTree(const MemberTree&) = delete;
  MemberTree& operator=(const MemberTree&) = delete;
  ~MemberTree();

  // The bytes that hold `members` members added in key order, with their
  // index: a table of known size takes them in its own block.
  static std::size_t RoomBytes(uint32_t members) noexcept {
    // A table of one leaf (a result item's) without a call.
    if (members <= kLeafSlots) {
      return members == 0 ? 0
                          : (sizeof(DataMember) + sizeof(MemberSlot)) * std::size_t{members} +
                                sizeof(MemberLeaf);
    }
    return ManyLeavesRoomBytes(members);
  }
  // Takes `bytes` at `room` (RoomBytes(members)), which the tree does not
  // free, for its first members.
  void AdoptRoom(void* room, std::size_t bytes, uint32_t members) noexcept;

  uint32_t size() const noexcept { return count_; }
  bool HasStorage() const noexcept { return root_ != nullptr || room_next_ != nullptr; }
  MemberLeaf* FirstLeaf() const noexcept { return first_leaf_; }
  MemberLeaf* LastLeaf() const noexcept { return last_leaf_; }

  DataMember* Find(const KeyProbe& probe) const noexcept;
  // The member under the probe's key, or null with `path` set to where it
  // belongs.
  DataMember* Locate(const KeyProbe& probe, Path& path) const noexcept;
  // Makes a null member under the probe's key where `path` (from Locate,
  // with no change since) says. On a failure the tree is as it was.
  DataMember& InsertAt(const KeyProbe& probe, const Path& path);
  // Makes a null member under the probe's key, which sorts after every
  // present key.
  DataMember& Append(const KeyProbe& probe);
  // Copies of the members of `source` behind the present ones, which sort
  // before them all. On a failure, what is copied stays.
  void CopyFrom(const MemberTree& source);
  // A null member behind the last one under `key`, a key's sixteen bytes
  // laid out already (ByteString), which sorts as `order` (a slot of the
  // same key) says. REQUIRES: room for it, as RoomBytes counts for members
  // added in key order; so nothing is allocated.
  DataMember& AppendLaidOut(const MemberSlot& order, const unsigned char (&key)[16]) noexcept;
  // Takes the member of the cell of `lone` (a table's only member so far)
  // as its first, under the probe's key, where it stays; the tree frees the
  // cell. REQUIRES: no members, and room for one from AdoptRoom.
  void AdoptCell(const ArrayPayload& lone, const KeyProbe& probe) noexcept;
  // Takes the members of the flat table of `flat` (with none erased, or some)
  // as its own, where they lie; the tree frees the table's storage. On a
  // failure the tree is as it was. REQUIRES: no members and no storage.
  void AdoptFlat(const ArrayPayload& flat);
  // Room for `more` members added after the present ones in key order.
  void Reserve(uint32_t more);
  // Removes the member under the probe's key, if any: its key and value are
  // released, every other member stays where it is. Allocates nothing.
  bool Erase(const KeyProbe& probe) noexcept;
  // Removes every member and releases the storage beyond the table's own.
  void Clear() noexcept;
  // Whether `p` lies in the storage of this tree's members.
  bool Holds(const void* p) const noexcept;

  // Calls `visit` with every member in key order.
  template <typename Visit>
  void ForEachMember(Visit&& visit) const {
    for (MemberLeaf* leaf = first_leaf_; leaf != nullptr; leaf = leaf->next) {
      MemberSlot* slots = leaf->Slots();
      for (uint32_t i = 0; i < leaf->count; ++i) visit(*slots[i].member);
    }
  }

 private:
  struct Inner;
  struct Block;
  // A free piece of storage, on one of the free lists.
  struct FreeCell {
    FreeCell* next;
  };
  // Below this many slots or children, a node that an erase passed is merged
  // with a neighbour or takes some of its entries.
  static constexpr uint32_t kMinFill = kLeafSlots / 4;

  static std::size_t LeafBytes(uint32_t capacity) noexcept;
  static std::size_t ManyLeavesRoomBytes(uint32_t members) noexcept;
  static std::size_t InnerBytes() noexcept;
  // Bytes that the index may take from the room while `path` gets one more
  // slot.
  std::size_t GrowthBytes(const Path& path) const noexcept;
  // The path to the end of the table (`last`), or to its start.
  void EdgePath(Path& path, bool last) const noexcept;
  // Makes sure `bytes` can be carved without an allocation failure later.
  void EnsureRoom(std::size_t bytes);
  void* Carve(std::size_t bytes) noexcept;
  MemberLeaf* MakeLeaf(uint32_t capacity) noexcept;
  // A full-size leaf or an inner node, from the free list when it has one.
  MemberLeaf* MakeFullLeaf() noexcept;
  Inner* MakeInner() noexcept;
  void Release(void* storage, FreeCell*& list) noexcept;
  void Release(void* storage, FreeCell*& list, uint32_t& count) noexcept;
  // Makes the nodes on `path` that the erase left short whole again, from
  // the leaf up, and drops root nodes with a single child.
  void Rebalance(const Path& path) noexcept;
  // Evens out or merges the short `child` of `parent` with a neighbour;
  // true when `parent` lost a child.
  bool MendChild(Inner* parent, uint32_t child, bool leaves) noexcept;
  void RemoveChild(Inner* parent, uint32_t child, bool leaves) noexcept;
  void UnlinkLeaf(MemberLeaf* leaf) noexcept;
  // Replaces the separator that names `gone` by the first key after it.
  void ReplaceSeparator(const KeyProbe& probe, const DataMember* gone) noexcept;
  void ReleaseAll() noexcept;
  // Puts `slot` where `path` says, splitting what is full; never fails once
  // GrowthBytes(path) are in the room.
  void Link(const Path& path, MemberSlot slot) noexcept;
  // A copy of the slot's member behind the last one.
  void AppendCopy(const MemberSlot& source);
  void InsertIntoInner(const Path& path, int level, MemberSlot separator, void* child) noexcept;

  // Pointers first, then the 32-bit fields, packed: the tree is most of a
  // table's node.
  void* root_ = nullptr;
  MemberLeaf* first_leaf_ = nullptr;
  MemberLeaf* last_leaf_ = nullptr;
  // The room that members and nodes are carved from, and the blocks that
  // hold room beyond the table's own.
  unsigned char* room_next_ = nullptr;
  unsigned char* room_end_ = nullptr;
  Block* blocks_ = nullptr;
  unsigned char* own_room_ = nullptr;
  // The cell of a first member, or the flat table, taken over (AdoptCell,
  // AdoptFlat), freed with the tree.
  void* adopted_ = nullptr;
  // Storage given back by erases: members, full-size leaves, inner nodes.
  FreeCell* free_members_ = nullptr;
  FreeCell* free_leaves_ = nullptr;
  FreeCell* free_inners_ = nullptr;
  int16_t height_ = 0;  // inner levels above the leaves
  bool adopted_flat_ = false;
  uint32_t count_ = 0;
  // RoomBytes of the member limit fits (see AdoptRoom).
  uint32_t own_room_bytes_ = 0;
  uint32_t adopted_grains_ = 0;
  uint32_t free_leaf_count_ = 0;
  uint32_t free_inner_count_ = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_MEMBER_TREE_H_
