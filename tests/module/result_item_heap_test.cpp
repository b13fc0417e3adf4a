// What a search's items cost the heap, counted rather than timed: one
// allocation per item, whatever its texts and however large the data it
// carries, and the result list reserved up front.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

TEST(ResultItemHeap, OneAllocationPerItemWhateverItsData) {
  AppEntry entry = testing::Entry(1, {"a"});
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
      EXPECT_EQ(heap.allocations, 1u) << members << " members, texts of " << text.size();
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

}  // namespace
}  // namespace tessel::internal
