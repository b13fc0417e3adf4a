#include "tree_ops.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "byte_string.h"
#include "port/port.h"
#include "value_block.h"

namespace tessel {

using internal::ArrayNode;

namespace {

// A deep copy fills nested array payloads by recursion down to a small,
// fixed depth, and from a work list below that. The element and member
// copies that a payload's fill makes go through DataValue's copy constructor
// (the map copies its tree that way); while a copy is under way on this
// thread, a nested array met too deep gets an empty payload and a job to
// fill it later.
constexpr int kMaxCopyRecursion = 32;

struct CopyJob {
  const ArrayNode* source;
  ArrayNode* target;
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
void Fill(const ArrayNode& source, ArrayNode& target) {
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

}  // namespace

void DataValueTreeOps::CopyMembers(const ArrayNode& source, ArrayNode& target) {
  target.members.CopyFrom(source.members);
}

namespace {

struct NodeRelease {
  void operator()(ArrayNode* node) const noexcept { ArrayNode::Destroy(node); }
};

}  // namespace

ArrayNode* DataValueTreeOps::Clone(const ArrayNode& source) {
  std::unique_ptr<ArrayNode, NodeRelease> target(ArrayNode::Create(source.members.size()));
  CopyContext& context = t_copy;
  if (context.jobs != nullptr) {
    if (context.depth < kMaxCopyRecursion) {
      ++context.depth;
      try {
        Fill(source, *target);
      } catch (...) {
        --context.depth;
        throw;  // the outermost copy releases what was built
      }
      --context.depth;
    } else {
      context.jobs->push_back({&source, target.get()});
    }
    return target.release();
  }

  std::vector<CopyJob> jobs;
  context.jobs = &jobs;
  context.depth = 0;
  try {
    Fill(source, *target);
    while (!jobs.empty()) {
      CopyJob job = jobs.back();
      jobs.pop_back();
      Fill(*job.source, *job.target);
    }
  } catch (...) {
    // Jobs may point into payloads already released; the whole copy goes.
    context.jobs = nullptr;
    Destroy(target.release());
    throw;
  }
  context.jobs = nullptr;
  return target.release();
}

void DataValueTreeOps::Destroy(ArrayNode* root) noexcept {
  // Nested payloads are unhooked onto the list before their parent is freed,
  // so freeing a node never reaches a nested array. The parts of a value
  // block (nodes, strings) are gathered, so that a value made in one block
  // (a result item) gives them back in one go.
  internal::BlockPartRelease release;
  root->next = nullptr;
  ArrayNode* pending = root;
  while (pending != nullptr) {
    ArrayNode* node = pending;
    pending = node->next;
    auto unhook = [&pending, &release](DataValue& v) {
      unsigned char tag = v.bytes_[internal::kTagByte];
      if (tag == internal::kTagArray) {
        ArrayNode* nested = v.arrayNode();
        nested->next = pending;
        pending = nested;
        v.bytes_[internal::kTagByte] = internal::kTagNull;
      } else if (tag == internal::kTagHeapString) {
        if (unsigned char* block = internal::ByteString::BlockOf(v.bytes_)) {
          release.Add(block);
          v.bytes_[internal::kTagByte] = internal::kTagNull;
        }
      }
    };
    // Members, then elements from the last, so that the first element is
    // released first: a list's items go in the order they were made, each
    // freed next to the one before it, and the heap takes their storage
    // back as one piece.
    node->members.ForEachMember([&unhook](DataMember& member) { unhook(member.second); });
    for (uint32_t i = node->count; i-- > 0;) unhook(node->items[i]);
    ArrayNode::Destroy(node, release);
  }
}

namespace {

// Compares everything but nested arrays, which are queued instead.
bool ShallowEqual(const DataValue& a, const DataValue& b,
                  std::vector<std::pair<const DataValue*, const DataValue*>>& nested) {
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
      nested.emplace_back(&a, &b);
      return true;
  }
  return false;
}

bool PartsEqual(const ArrayNode& a, const ArrayNode& b,
                std::vector<std::pair<const DataValue*, const DataValue*>>& nested) {
  if (a.count != b.count || a.members.size() != b.members.size()) return false;
  for (uint32_t i = 0; i < a.count; ++i) {
    if (!ShallowEqual(a.items[i], b.items[i], nested)) return false;
  }
  // Both indexes in step, leaf by leaf.
  const internal::MemberLeaf* leaf_b = b.members.FirstLeaf();
  uint32_t at_b = 0;
  for (const internal::MemberLeaf* leaf_a = a.members.FirstLeaf(); leaf_a != nullptr;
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

}  // namespace

bool DataValueTreeOps::Equal(const ArrayNode& a, const ArrayNode& b) {
  std::vector<std::pair<const DataValue*, const DataValue*>> nested;
  if (!PartsEqual(a, b, nested)) return false;
  while (!nested.empty()) {
    auto [x, y] = nested.back();
    nested.pop_back();
    if (!PartsEqual(*x->arrayNode(), *y->arrayNode(), nested)) return false;
  }
  return true;
}

}  // namespace tessel
