// What a search's items cost the heap, counted rather than timed: one
// allocation per item up to kMaxItemBlockBytes, two past it under glibc,
// whatever its texts and however large the data it carries; the result
// list reserved up front; and the order in which a list gives its items
// back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/array_node.h"
#include "lookup/result_item.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/registry_view.h"
#include "module/store/entry_store.h"
#include "support/entries.h"
#include "support/failing_allocator.h"

namespace tessel::internal {
namespace {

struct Heap {
  uint64_t allocations;
  uint64_t bytes;
};

// What `work` asks of the heap on this thread.
template <typename Work>
Heap HeapOf(Work work) {
  testing::ArmAllocationFailure(UINT64_MAX);  // counts, never fails
  work();
  Heap heap{testing::AllocationsSinceArm(), testing::BytesSinceArm()};
  testing::DisarmAllocationFailure();
  return heap;
}

// Data of `members` members, every other one a long string.
DataValue DataOf(int members) {
  DataValue data;
  for (int i = 0; i < members; ++i) {
    DataValue& member = data.member("m" + std::to_string(i));
    if (i % 2 == 0) {
      member = std::string(40, 'v');
    } else {
      member = i;
    }
  }
  return data;
}

// An item small enough is one block; under glibc a larger one puts its
// texts and data in a block of their own, made first, so that the block
// made last (the node and its members) stays small whatever the item
// carries.
TEST(ResultItemHeap, OneAllocationPerSmallItemTwoPerLargeWhateverItsData) {
  AppEntry entry = testing::Entry(1, {"a"});
  {
    EntryStore store;
    const StoredEntry stored = store.Store(entry);
    const DataValue data = DataOf(2);
    DataValue item;
    Heap heap = HeapOf([&] { item = MakeResultItem(stored, data, 7); });
    EXPECT_EQ(heap.allocations, 1u);
    EXPECT_LE(heap.bytes, kMaxItemBlockBytes);
  }
  for (const std::string& text : {std::string("short"), std::string(300, 't')}) {
    entry.des = entry.name = entry.view = text;
    EntryStore store;
    const StoredEntry stored = store.Store(entry);
    uint64_t bytes[3] = {};
    int at = 0;
    for (int members : {10, 100, 1000}) {
      const DataValue data = DataOf(members);
      DataValue item;
      Heap heap = HeapOf([&] { item = MakeResultItem(stored, data, 7); });
      const bool split = ArrayNode::kReleasesLastFirst && heap.bytes > kMaxItemBlockBytes;
      EXPECT_EQ(heap.allocations, split ? 2u : 1u)
          << members << " members, texts of " << text.size() << ", " << heap.bytes << " bytes";
      EXPECT_EQ(*item.find("Data"), data);
      EXPECT_EQ(item.find("AppDes")->stringValue(), text);
      bytes[at++] = heap.bytes;
    }
    // x10 members: at most x10 bytes, a bounded cost for each one added.
    const uint64_t added[] = {0, 90, 900};
    for (int i = 1; i < 3; ++i) {
      EXPECT_LE(bytes[i], 10 * bytes[i - 1]);
      EXPECT_LE((bytes[i] - bytes[i - 1]) / added[i], 128u) << bytes[i - 1] << " then " << bytes[i];
    }
  }
}

// Each of `app_keys` app keys lists the searched name once: the search
// makes one allocation per item and a fixed few of its own (the list's
// storage included), the same few at x10 the app keys.
TEST(ResultItemHeap, ASearchAllocatesOncePerItemAndAFewMore) {
  const DataValue query = DataValue::table({{"x", std::string(40, 'q')}});
  uint64_t overhead[2] = {};
  int at = 0;
  for (int app_keys : {100, 1000}) {
    HandlerTable handlers;
    AppRegistry registry(handlers);
    // In key order: the index holds one run per name, which a search reads
    // without merging (the merge of runs is a cost of its own).
    for (int k = 0; k < app_keys; ++k) {
      registry.Register("G", "k" + std::to_string(100000 + k), testing::Entry(k, {"x"}));
    }
    DataValue result;
    Heap heap = HeapOf([&] { SearchByAction(RegistryView(registry), query, &result, ""); });
    ASSERT_EQ(result.size(), app_keys);
    EXPECT_EQ(result.capacity(), static_cast<uint32_t>(app_keys)) << "the list grew by steps";
    overhead[at++] = heap.allocations - static_cast<uint64_t>(app_keys);
  }
  EXPECT_EQ(overhead[1], overhead[0]);
  EXPECT_LE(overhead[0], 8u);
}

// Searches `query` over app keys that each list its first key, then checks
// that destroying and clearing the result release the items' blocks
// (`blocks_per_item` each) in the order ArrayNode::kReleasesLastFirst
// names: the reverse of the order they were made, or that order.
void ReleasesItemsInTheHeapsOrder(const DataValue& query, std::size_t blocks_per_item) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  const std::string name(query.members().begin()->first.view());
  constexpr int kAppKeys = 200;
  for (int k = 0; k < kAppKeys; ++k) {
    registry.Register("G", "k" + std::to_string(100000 + k), testing::Entry(k, {name.c_str()}));
  }
  for (bool cleared : {false, true}) {
    DataValue result;
    testing::StartBlockLog();
    SearchByAction(RegistryView(registry), query, &result, "");
    testing::StopBlockLog();
    ASSERT_EQ(result.size(), kAppKeys);
    const std::vector<const void*> made = testing::BlocksMade();
    const DataValue* storage = &result.at(0);
    testing::StartBlockLog();
    if (cleared) {
      result.clear();
    } else {
      result.reset();
    }
    testing::StopBlockLog();
    std::vector<const void*> released = testing::BlocksReleased();
    // Destroyed, the list's storage and node go first, before its items.
    if (!cleared) {
      ASSERT_GE(released.size(), 2u);
      EXPECT_EQ(released.front(), storage);
      released.erase(released.begin(), released.begin() + 2);
    }
    // The items' blocks in the order they were made (a block the search
    // freed again may have lent its address to a later one: the last
    // making counts).
    std::vector<const void*> items;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (std::find(released.begin(), released.end(), *it) == released.end()) continue;
      if (std::find(items.begin(), items.end(), *it) == items.end()) items.push_back(*it);
    }
    std::reverse(items.begin(), items.end());
    ASSERT_EQ(items.size(), blocks_per_item * kAppKeys);
    if (ArrayNode::kReleasesLastFirst) std::reverse(items.begin(), items.end());
    EXPECT_EQ(released, items) << (cleared ? "cleared" : "destroyed");
  }
}

// The items of a list go back to the heap in one order whether the list is
// destroyed or cleared. Under glibc, last first: the last made lies at the
// heap's top, and freed first it keeps the rest, freed downwards, from
// joining the top (which glibc would give back to the system after each
// search).
TEST(ResultItemHeap, AListReleasesItsItemsInTheHeapsOrder) {
  for (int members : {1, 50}) {  // items of one block and of two
    SCOPED_TRACE(members);
    DataValue query;
    for (int i = 0; i < members; ++i) query.member("x" + std::to_string(i)) = std::string(40, 'q');
    ReleasesItemsInTheHeapsOrder(query, members == 1 || !ArrayNode::kReleasesLastFirst ? 1 : 2);
  }
}

}  // namespace
}  // namespace tessel::internal
