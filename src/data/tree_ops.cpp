#include "tree_ops.h"

#include <new>
#include <utility>
#include <vector>

#include "byte_string.h"
#include "port/port.h"
#include "value_block.h"

namespace tessel {

using internal::ArrayNode;
using internal::ArrayPayload;
using internal::ArrayShape;
using internal::FlatTable;
using internal::MemberCell;

namespace {

// A deep copy fills nested array levels by recursion down to a small, fixed
// depth, and from a work list below that. The element and member copies
// that a level's fill makes go through DataValue's copy constructor (the map
// copies its tree that way); while a copy is under way on this thread, a
// nested array met too deep becomes an empty array and a job to fill it
// later.
constexpr int kMaxCopyRecursion = 32;

struct CopyJob {
  const DataValue* source;
  DataValue* target;  // an empty array inside the copy, at an address that stays
};

// The thread's copy under way. It must stay trivially destructible: a
// thread_local with a destructor would keep a library that holds this code
// loaded until the thread ends. The job list lives in the outermost copy's
// frame.
struct CopyContext {
  std::vector<CopyJob>* jobs = nullptr;  // null while no copy is under way
  int depth = 0;
};

// Static TLS where the object format has it: a library loaded at run time
// then needs no dynamic TLS block for this one word pair.
thread_local CopyContext t_copy TESSEL_STATIC_TLS;

// Copies the two parts of `source` into the empty `target`; nested arrays
// become jobs. Each part takes one block (the keyed part one more for its
// index), sized exactly.
void FillNode(const ArrayNode& source, ArrayNode& target) {
  if (source.count > 0) {
    target.items = static_cast<DataValue*>(::operator new(sizeof(DataValue) * source.count));
    target.capacity = source.count;
    for (uint32_t i = 0; i < source.count; ++i) {
      new (&target.items[i]) DataValue(source.items[i]);
      target.count = i + 1;  // what is built stays releasable
    }
  }
  if (source.members.size() > 0) DataValueTreeOps::CopyMembers(source, target);
}

// Makes the empty array `target` a copy of the level `source`, in the same
// shape. What is attached to `target` is releasable from then on.
void FillLevel(const DataValue& source, DataValue& target) {
  ArrayPayload from = ArrayPayload::Of(source);
  switch (from.shape) {
    case ArrayShape::kEmpty:
      return ArrayPayload{nullptr, ArrayShape::kEmpty}.Attach(target);
    case ArrayShape::kElement: {
      void* storage = ::operator new(sizeof(DataValue));
      DataValue* element;
      try {
        element = new (storage) DataValue(*from.Element());
      } catch (...) {
        ::operator delete(storage);
        throw;
      }
      return ArrayPayload{element, ArrayShape::kElement}.Attach(target);
    }
    case ArrayShape::kMember: {
      const DataMember& member = from.Cell()->member;
      MemberCell* cell = MemberCell::Make(member.first.view());
      ArrayPayload{cell, ArrayShape::kMember}.Attach(target);
      // The member's value is made in place: its address stays.
      DataValue* value = &cell->member.second;
      value->~DataValue();
      try {
        new (value) DataValue(member.second);
      } catch (...) {
        new (value) DataValue();  // the cell goes whole with the copy
        throw;
      }
      return;
    }
    case ArrayShape::kNode: {
      const ArrayNode& node = *from.Node();
      ArrayNode* made = ArrayNode::Create(node.members.size());
      ArrayPayload{made, ArrayShape::kNode}.Attach(target);
      return FillNode(node, *made);
    }
    case ArrayShape::kFlat: {
      // Flat again, in one block, its members side by side.
      const FlatTable& flat = *from.Flat();
      FlatTable* made = FlatTable::MakeAt(::operator new(FlatTable::Bytes(flat.count)), flat.count);
      ArrayPayload{made, ArrayShape::kFlat}.Attach(target);
      for (uint32_t i = 0; i < flat.count; ++i) {
        DataMember* member = new (made->Storage(i)) DataMember(*flat.Order()[i]);
        made->Order()[i] = member;
        made->count = i + 1;  // what is built stays releasable
      }
      return;
    }
  }
}

}  // namespace

void DataValueTreeOps::CopyMembers(const ArrayNode& source, ArrayNode& target) {
  target.members.CopyFrom(source.members);
}

void DataValueTreeOps::Clone(const DataValue& source, DataValue& target) {
  CopyContext& context = t_copy;
  if (context.jobs != nullptr) {
    if (context.depth < kMaxCopyRecursion) {
      ++context.depth;
      try {
        FillLevel(source, target);
      } catch (...) {
        --context.depth;
        target.reset();  // the target's constructor fails: what it held goes
        throw;           // and the outermost copy releases the rest
      }
      --context.depth;
    } else {
      context.jobs->push_back({&source, &target});
      ArrayPayload{nullptr, ArrayShape::kEmpty}.Attach(target);
    }
    return;
  }

  std::vector<CopyJob> jobs;
  context.jobs = &jobs;
  context.depth = 0;
  try {
    FillLevel(source, target);
    while (!jobs.empty()) {
      CopyJob job = jobs.back();
      jobs.pop_back();
      FillLevel(*job.source, *job.target);
    }
  } catch (...) {
    // Jobs may point into levels already released; the whole copy goes.
    context.jobs = nullptr;
    target.reset();
    throw;
  }
  context.jobs = nullptr;
}

namespace {

// The levels of many members or elements whose release is to come.
struct Pending {
  ArrayNode* nodes = nullptr;
  FlatTable* flats = nullptr;
};

// Releases a chain of levels of one element or member each, down to the
// first node or flat table, which joins `pending`, or to the end of the
// chain. Each cell is freed as it is passed, so the chain costs no stack and
// no list.
void ReleaseChain(ArrayPayload level, Pending& pending) noexcept {
  for (;;) {
    DataValue* held = nullptr;
    switch (level.shape) {
      case ArrayShape::kEmpty:
        return;
      case ArrayShape::kNode:
        level.Node()->next = pending.nodes;
        pending.nodes = level.Node();
        return;
      case ArrayShape::kFlat:
        // Its capacity is not read again: it keeps the table's place in a
        // value block until the table goes.
        level.Flat()->next = pending.flats;
        level.Flat()->capacity = level.grains;
        pending.flats = level.Flat();
        return;
      case ArrayShape::kElement:
        held = level.Element();
        break;
      case ArrayShape::kMember:
        held = &level.Cell()->member.second;
        break;
    }
    ArrayPayload nested{nullptr, ArrayShape::kEmpty};
    // Unhooked: the cell goes without it.
    if (held->isArray()) nested = ArrayPayload::Detach(*held);
    level.FreeCell();
    level = nested;
  }
}

}  // namespace

void DataValueTreeOps::Destroy(ArrayPayload root) noexcept {
  // Nested levels are unhooked onto the list before their parent is freed,
  // so freeing a node never reaches a nested array. The parts of a value
  // block (nodes, strings) are gathered, so that a value made in one block
  // (a result item) gives them back in one go.
  internal::BlockPartRelease release;
  Pending pending;
  ReleaseChain(root, pending);
  auto unhook = [&pending, &release](DataValue& v) {
    unsigned char tag = v.bytes_[internal::kTagByte];
    if (tag == internal::kTagArray) {
      ReleaseChain(ArrayPayload::Detach(v), pending);
    } else if (tag == internal::kTagHeapString) {
      if (unsigned char* block = internal::ByteString::BlockOf(v.bytes_)) {
        release.Add(block);
        v.bytes_[internal::kTagByte] = internal::kTagNull;
      }
    }
  };
  while (pending.nodes != nullptr || pending.flats != nullptr) {
    if (pending.flats != nullptr) {
      FlatTable* flat = pending.flats;
      pending.flats = flat->next;
      for (uint32_t i = 0; i < flat->count; ++i) unhook(flat->Order()[i]->second);
      flat->ReleaseMembers();
      uint32_t grains = flat->capacity;
      if (grains == 0) {
        ::operator delete(flat);
      } else {
        release.Add(reinterpret_cast<unsigned char*>(flat) -
                    std::size_t{grains} * internal::kBlockGrain);
      }
      continue;
    }
    ArrayNode* node = pending.nodes;
    pending.nodes = node->next;
    // Members, then elements, go onto a list worked off last in first out,
    // so they are pushed in the reverse of the order that
    // ArrayNode::ReleaseElements keeps, and released in that order.
    node->members.ForEachMember([&unhook](DataMember& member) { unhook(member.second); });
    if constexpr (ArrayNode::kReleasesLastFirst) {
      for (uint32_t i = 0; i < node->count; ++i) unhook(node->items[i]);
    } else {
      for (uint32_t i = node->count; i-- > 0;) unhook(node->items[i]);
    }
    ArrayNode::Destroy(node, release);
  }
}

bool DataValueTreeOps::HoldsDirectly(const DataValue& array, const DataValue* value) noexcept {
  ArrayPayload payload = ArrayPayload::Of(array);
  switch (payload.shape) {
    case ArrayShape::kNode:
      return payload.Node()->Holds(value);
    case ArrayShape::kElement:
      return value == payload.Element();
    case ArrayShape::kMember:
      return value == &payload.Cell()->member.second;
    case ArrayShape::kFlat: {
      // Compared as integers: the value may lie in an unrelated block.
      auto at = reinterpret_cast<uintptr_t>(value);
      auto first = reinterpret_cast<uintptr_t>(payload.Flat());
      return at >= first && at - first < FlatTable::Bytes(payload.Flat()->capacity);
    }
    case ArrayShape::kEmpty:
      break;
  }
  return false;
}

namespace {

using NestedPairs = std::vector<std::pair<const DataValue*, const DataValue*>>;

// Compares everything but nested arrays, which are queued instead.
bool ShallowEqual(const DataValue& a, const DataValue& b, NestedPairs& nested) {
  if (!DataValueTreeOps::ShallowEqual(a, b)) return false;
  if (a.isArray()) nested.emplace_back(&a, &b);
  return true;
}

bool TreesEqual(const internal::MemberTree& a, const internal::MemberTree& b, NestedPairs& nested) {
  // Both indexes in step, leaf by leaf.
  const internal::MemberLeaf* leaf_b = b.FirstLeaf();
  uint32_t at_b = 0;
  for (const internal::MemberLeaf* leaf_a = a.FirstLeaf(); leaf_a != nullptr;
       leaf_a = leaf_a->next) {
    for (uint32_t i = 0; i < leaf_a->count; ++i) {
      while (at_b == leaf_b->count) {
        leaf_b = leaf_b->next;
        at_b = 0;
      }
      const internal::MemberSlot& sa = leaf_a->Slots()[i];
      const internal::MemberSlot& sb = leaf_b->Slots()[at_b++];
      if (sa.prefix != sb.prefix || sa.tail != sb.tail ||
          sa.member->first.view() != sb.member->first.view() ||
          !ShallowEqual(sa.member->second, sb.member->second, nested)) {
        return false;
      }
    }
  }
  return true;
}

bool LevelsEqual(const DataValue& a, const DataValue& b, NestedPairs& nested) {
  if (a.size() != b.size() || a.keyCount() != b.keyCount()) return false;
  auto element_b = b.begin();
  for (const DataValue& element : a) {
    if (!ShallowEqual(element, *element_b++, nested)) return false;
  }
  ArrayPayload pa = ArrayPayload::Of(a);
  ArrayPayload pb = ArrayPayload::Of(b);
  if (pa.shape == ArrayShape::kNode && pb.shape == ArrayShape::kNode) {
    return TreesEqual(pa.Node()->members, pb.Node()->members, nested);
  }
  // Member by member (the counts are equal and one is no node).
  auto member_b = b.membersBegin();
  for (const DataMember& member : a.members()) {
    if (member.first.view() != member_b->first.view() ||
        !ShallowEqual(member.second, member_b->second, nested)) {
      return false;
    }
    ++member_b;
  }
  return true;
}

}  // namespace

bool DataValueTreeOps::ShallowEqual(const DataValue& a, const DataValue& b) noexcept {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case DataType::null:
    case DataType::array:
      return true;
    case DataType::boolean:
      return a.boolValue() == b.boolValue();
    case DataType::integer:
      return a.intValue() == b.intValue();
    case DataType::number:
      return a.numberValue() == b.numberValue();
    case DataType::string:
      return a.stringValue() == b.stringValue();
  }
  return false;
}

bool DataValueTreeOps::Equal(const DataValue& a, const DataValue& b) {
  NestedPairs nested;
  if (!LevelsEqual(a, b, nested)) return false;
  while (!nested.empty()) {
    auto [x, y] = nested.back();
    nested.pop_back();
    if (!LevelsEqual(*x, *y, nested)) return false;
  }
  return true;
}

}  // namespace tessel
