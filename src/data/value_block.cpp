#include "value_block.h"

#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "array_node.h"
#include "array_shape.h"
#include "byte_string.h"
#include "member_tree.h"

namespace tessel::internal {

void ReleaseBlockParts(unsigned char* base, uint64_t parts) noexcept {
  auto* header = reinterpret_cast<BlockHeader*>(base);
  // When every part left is the caller's, no other thread holds one to
  // release: one read tells, and the common case (a whole item at once)
  // writes nothing shared.
  if (header->parts.load(std::memory_order_acquire) == parts ||
      header->parts.fetch_sub(parts, std::memory_order_acq_rel) == parts) {
    header->~BlockHeader();
    ::operator delete(base);
  }
}

namespace {

static_assert(sizeof(BlockHeader) % kBlockGrain == 0);
static_assert(sizeof(ArrayNode) % kBlockGrain == 0);
static_assert(sizeof(DataValue) % kBlockGrain == 0);

// One array on the path of a depth-first walk, with how far it is read.
struct WalkStep {
  const DataValue* items;  // the elements
  uint32_t count;
  uint32_t element;
  const MemberLeaf* leaf;  // the members of a node, from `slot` on
  uint32_t slot;
  // Or those of a table without an index, from `listed` on.
  DataMember* const* list;
  uint32_t listed;
  uint32_t list_count;
};

WalkStep StepInto(const DataValue& array) noexcept {
  WalkStep step{nullptr, 0, 0, nullptr, 0, nullptr, 0, 0};
  ArrayPayload payload = ArrayPayload::Of(array);
  switch (payload.shape) {
    case ArrayShape::kNode:
      step.items = payload.Node()->items;
      step.count = payload.Node()->count;
      step.leaf = payload.Node()->members.FirstLeaf();
      break;
    case ArrayShape::kElement:
      step.items = payload.Element();
      step.count = 1;
      break;
    case ArrayShape::kMember:
      step.list = &payload.Cell()->self;
      step.list_count = 1;
      break;
    case ArrayShape::kFlat:
      step.list = payload.Flat()->Order();
      step.list_count = payload.Flat()->count;
      break;
    case ArrayShape::kEmpty:
      break;
  }
  return step;
}

// Walks the arrays under `root` depth first without recursing: for each,
// visitor.Enter(array, depth), then Element(value, index, depth) for each
// element and Member(slot, depth) for each member in order, a nested array
// entered right after the element or member that holds it. False when the
// nesting passes kMaxBlockDepth (the walk stops there).
template <typename Visitor>
bool WalkDepthFirst(const DataValue& root, Visitor& visitor) noexcept {
  WalkStep path[kMaxBlockDepth];
  int depth = 0;
  path[0] = StepInto(root);
  visitor.Enter(root, 0);
  while (depth >= 0) {
    WalkStep& at = path[depth];
    const DataValue* nested = nullptr;
    while (nested == nullptr && at.element < at.count) {
      const DataValue& element = at.items[at.element];
      visitor.Element(element, at.element, depth);
      ++at.element;
      if (element.isArray()) nested = &element;
    }
    while (nested == nullptr && at.listed < at.list_count) {
      // No index slot of its own: its order is worked out from the key.
      DataMember* member = at.list[at.listed++];
      KeyProbe probe(member->first.view());
      const MemberSlot slot{member, probe.prefix, probe.tail};
      visitor.Member(slot, depth);
      if (member->second.isArray()) nested = &member->second;
    }
    while (nested == nullptr && at.leaf != nullptr) {
      if (at.slot == at.leaf->count) {
        at.leaf = at.leaf->next;
        at.slot = 0;
        continue;
      }
      const MemberSlot& slot = at.leaf->Slots()[at.slot++];
      visitor.Member(slot, depth);
      if (slot.member->second.isArray()) nested = &slot.member->second;
    }
    if (nested == nullptr) {
      --depth;
      continue;
    }
    if (depth + 1 == kMaxBlockDepth) return false;
    path[++depth] = StepInto(*nested);
    visitor.Enter(*nested, depth);
  }
  return true;
}

std::size_t NodeBytes(uint32_t members) noexcept {
  return sizeof(ArrayNode) + MemberTree::RoomBytes(members);
}

// The shape of an array's copy: a table without elements, of more than one
// member, is copied flat.
ArrayShape CopyShape(const DataValue& array) noexcept {
  ArrayShape shape = ArrayPayload::Of(array).shape;
  if (shape == ArrayShape::kNode && array.size() == 0 && array.keyCount() > 1) {
    return ArrayShape::kFlat;
  }
  return shape;
}

std::size_t TextBytes(std::string_view text) noexcept {
  return text.size() > kMaxInlineBytes ? ByteString::StoredBytes(text.size()) : 0;
}

// Adds up the bytes of a copy.
struct CopyBytes {
  void Enter(const DataValue& array, int) noexcept {
    switch (CopyShape(array)) {
      case ArrayShape::kEmpty:  // no storage in the copy either
        return;
      case ArrayShape::kFlat:
        bytes += FlatTable::Bytes(static_cast<uint32_t>(array.keyCount()));
        return;
      case ArrayShape::kElement:
        bytes += sizeof(DataValue);
        return;
      case ArrayShape::kMember:
        bytes += sizeof(MemberCell);
        return;
      case ArrayShape::kNode:
        bytes += NodeBytes(static_cast<uint32_t>(array.keyCount())) +
                 sizeof(DataValue) * static_cast<std::size_t>(array.size());
        return;
    }
  }
  void Element(const DataValue& value, uint32_t, int) noexcept {
    if (value.isString()) bytes += TextBytes(value.stringValue());
  }
  void Member(const MemberSlot& slot, int) noexcept {
    bytes += TextBytes(slot.member->first.view());
    Element(slot.member->second, 0, 0);
  }
  std::size_t bytes = 0;
};

static_assert(sizeof(MemberCell) % kBlockGrain == 0);

}  // namespace

// Fills the copy's nodes as the walk reaches them: targets_[depth] is the
// copy of the node entered at `depth`.
class ValueBlock::CopyFill {
 public:
  explicit CopyFill(ValueBlock& block) noexcept : block_(block) {}

  void Enter(const DataValue& source, int depth) noexcept {
    const auto count = static_cast<uint32_t>(source.size());
    if (count == 0 || targets_[depth].node == nullptr) return;
    ArrayNode& target = *targets_[depth].node;
    target.items = static_cast<DataValue*>(block_.Carve(sizeof(DataValue) * count));
    target.items_in_block = true;
    target.capacity = count;
    for (uint32_t i = 0; i < count; ++i) new (&target.items[i]) DataValue();
    target.count = count;
    targets_[depth].items = target.items;
  }
  void Element(const DataValue& source, uint32_t index, int depth) noexcept {
    Copy(targets_[depth].items[index], source, depth);
  }
  void Member(const MemberSlot& slot, int depth) noexcept {
    if (DataMember* lone = targets_[depth].member)
      return Copy(lone->second, slot.member->second, depth);
    unsigned char laid_out[16];
    const unsigned char* key = ByteString::Bytes(slot.member->first);
    if (key[kTagByte] == kTagInlineString) {
      std::memcpy(laid_out, key, sizeof laid_out);
    } else {
      block_.PlaceText(laid_out, slot.member->first.view(), false);
    }
    if (FlatTable* flat = targets_[depth].flat) {
      return Copy(flat->AppendLaidOut(laid_out).second, slot.member->second, depth);
    }
    DataMember& made = targets_[depth].node->members.AppendLaidOut(slot, laid_out);
    Copy(made.second, slot.member->second, depth);
  }

  // Makes `target` (owning nothing) a copy of `source` at `depth`, its own
  // elements and members left for the walk when it is an array.
  void Copy(DataValue& target, const DataValue& source, int depth) noexcept {
    if (!source.isArray()) return block_.CopyScalar(target, source);
    CopyArray(target, source, depth);
  }

 private:
  void CopyArray(DataValue& target, const DataValue& source, int depth) noexcept {
    assert(depth + 1 < kMaxBlockDepth);  // the plan walked no deeper
    Target& made = targets_[depth + 1];
    made = Target{};
    ArrayPayload payload{nullptr, CopyShape(source)};
    switch (payload.shape) {
      case ArrayShape::kEmpty:
        break;
      case ArrayShape::kFlat: {
        const auto members = static_cast<uint32_t>(source.keyCount());
        void* at = block_.CarvePart(FlatTable::Bytes(members));
        payload.pointer = made.flat = FlatTable::MakeAt(at, members);
        payload.grains = block_.GrainsOf(at);
        break;
      }
      case ArrayShape::kElement:
        payload.pointer = made.items = new (block_.CarvePart(sizeof(DataValue))) DataValue();
        payload.grains = block_.GrainsOf(payload.pointer);
        break;
      case ArrayShape::kMember: {
        void* at = block_.CarvePart(sizeof(MemberCell));
        const DataKey& key = ArrayPayload::Of(source).Cell()->member.first;
        unsigned char laid_out[16];
        const unsigned char* bytes = ByteString::Bytes(key);
        if (bytes[kTagByte] == kTagInlineString) {
          std::memcpy(laid_out, bytes, sizeof laid_out);
        } else {
          block_.PlaceText(laid_out, key.view(), false);
        }
        MemberCell* cell = MemberCell::MakeAt(at, laid_out);
        made.member = &cell->member;
        payload.pointer = cell;
        payload.grains = block_.GrainsOf(at);
        break;
      }
      case ArrayShape::kNode:
        payload.pointer = made.node = block_.MakeNode(static_cast<uint32_t>(source.keyCount()));
        break;
    }
    payload.Attach(target);
  }

  // The copy of the array entered at a depth: a node and its elements once
  // entered, or the cell of its one element or member.
  struct Target {
    ArrayNode* node = nullptr;
    DataValue* items = nullptr;
    DataMember* member = nullptr;
    FlatTable* flat = nullptr;
  };

  ValueBlock& block_;
  Target targets_[kMaxBlockDepth];
};

void BlockPlan::AddTable(uint32_t members) noexcept {
  bytes_ += members > 0 ? FlatTable::Bytes(members) : NodeBytes(0);
}

void BlockPlan::AddText(std::string_view text) noexcept {
  bytes_ += TextBytes(text);
}

bool BlockPlan::AddCopy(const DataValue& value) noexcept {
  if (!value.isArray()) {
    if (value.isString()) bytes_ += TextBytes(value.stringValue());
    return true;
  }
  CopyBytes sum;
  if (!WalkDepthFirst(value, sum)) return false;
  bytes_ += sum.bytes;
  return true;
}

ValueBlock::ValueBlock(const BlockPlan& plan) {
  std::size_t bytes = sizeof(BlockHeader) + plan.Bytes();
  if (bytes / kBlockGrain > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("ValueBlock: a block past what its parts can record");
  }
  base_ = static_cast<unsigned char*>(::operator new(bytes));
  // The maker's own part, given up when it is done.
  new (base_) BlockHeader{1};
  next_ = base_ + sizeof(BlockHeader);
  end_ = base_ + bytes;
}

ValueBlock::~ValueBlock() {
  // Nothing made has left the thread yet (see the class), so the count is
  // read and written plainly.
  auto& parts = reinterpret_cast<BlockHeader*>(base_)->parts;
  uint64_t left = parts.load(std::memory_order_relaxed) - 1;
  if (left == 0) {
    reinterpret_cast<BlockHeader*>(base_)->~BlockHeader();
    ::operator delete(base_);
  } else {
    parts.store(left, std::memory_order_relaxed);
  }
}

void* ValueBlock::Carve(std::size_t bytes) noexcept {
  assert(static_cast<std::size_t>(end_ - next_) >= bytes);
  void* carved = next_;
  next_ += bytes;
  return carved;
}

uint32_t ValueBlock::GrainsOf(const void* at) const noexcept {
  auto distance = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - base_);
  return static_cast<uint32_t>(distance / kBlockGrain);
}

void ValueBlock::AddPart() noexcept {
  auto& parts = reinterpret_cast<BlockHeader*>(base_)->parts;
  parts.store(parts.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void* ValueBlock::CarvePart(std::size_t bytes) noexcept {
  void* at = Carve(bytes);
  AddPart();
  return at;
}

ArrayNode* ValueBlock::MakeNode(uint32_t members) noexcept {
  void* at = Carve(NodeBytes(members));
  AddPart();
  return ArrayNode::CreateAt(at, members, GrainsOf(at));
}

void ValueBlock::PlaceText(unsigned char* bytes, std::string_view text, bool part) noexcept {
  if (text.size() <= kMaxInlineBytes) {
    ByteString::Store(bytes, text);  // inline: allocates nothing
    return;
  }
  void* at = Carve(ByteString::StoredBytes(text.size()));
  if (part) AddPart();
  ByteString::Place(bytes, text, at, GrainsOf(at));
}

void ValueBlock::Clear(DataValue& target) noexcept {
  // Most targets are fresh members, which own nothing.
  if (target.bytes_[kTagByte] >= kTagHeapString) target.reset();
  target.bytes_[kTagByte] = kTagNull;
}

void ValueBlock::Attach(DataValue& target, ArrayNode* node) noexcept {
  ArrayPayload{node, ArrayShape::kNode}.Attach(target);
}

void ValueBlock::CopyScalar(DataValue& target, const DataValue& source) noexcept {
  if (source.bytes_[kTagByte] == kTagHeapString) {
    PlaceText(target.bytes_, source.stringValue(), true);
  } else {
    std::memcpy(target.bytes_, source.bytes_, sizeof target.bytes_);
  }
}

void ValueBlock::MakeTable(DataValue& target, uint32_t members) noexcept {
  Clear(target);
  if (members == 0) return Attach(target, MakeNode(0));
  void* at = CarvePart(FlatTable::Bytes(members));
  ArrayPayload{FlatTable::MakeAt(at, members), ArrayShape::kFlat, GrainsOf(at)}.Attach(target);
}

void ValueBlock::SetText(DataValue& target, std::string_view text) noexcept {
  Clear(target);
  PlaceText(target.bytes_, text, true);
}

void ValueBlock::SetCopy(DataValue& target, const DataValue& source) noexcept {
  Clear(target);
  if (!source.isArray()) return CopyScalar(target, source);
  CopyFill fill(*this);
  fill.Copy(target, source, -1);
  [[maybe_unused]] bool whole = WalkDepthFirst(source, fill);
  assert(whole);  // the plan walked it
}

}  // namespace tessel::internal
