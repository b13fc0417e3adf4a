// What the shape of a query costs the heap, counted in bytes rather than
// timed: a search asks for a small multiple of what the query itself holds,
// however long its keys are and however many members, context items or
// elements it has.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "lookup/context_search.h"
#include "lookup/meta_names.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "support/entries.h"
#include "support/failing_allocator.h"

namespace tessel::internal {
namespace {

// Heap bytes that `work` asks for on this thread.
template <typename Work>
uint64_t BytesOf(Work work) {
  testing::ArmAllocationFailure(UINT64_MAX);  // counts, never fails
  work();
  testing::DisarmAllocationFailure();
  return testing::BytesSinceArm();
}

constexpr int kMembers = 10'000;

// {key: {m0: 0, ..., m9999: 9999}}
DataValue LongKeyValue(const std::string& key) {
  DataValue value;
  DataValue& table = value.member(key);
  for (int i = 0; i < kMembers; ++i) table.member("m" + std::to_string(i)) = i;
  return value;
}

TEST(QueryHeap, AKeysLengthCostsItsNamesNothing) {
  const DataValue short_key = LongKeyValue("k");
  const DataValue long_key = LongKeyValue(std::string(1'000'000, 'k'));
  uint64_t bytes[2] = {};
  int i = 0;
  for (const DataValue* value : {&short_key, &long_key}) {
    bytes[i++] = BytesOf([&] {
      MetaNames names = CollectMetaNames(*value);
      ASSERT_EQ(names.size(), kMembers + 1u);
    });
  }
  EXPECT_LE(bytes[1], bytes[0] + 1024) << "bytes with a key of 1 byte: " << bytes[0];
  EXPECT_LE(bytes[0], 512u * kMembers);
}

TEST(QueryHeap, SearchesAskForASmallMultipleOfTheQuery) {
  const std::string long_key(1'000'000, 'k');
  const std::string long_name = long_key + ".m5";
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("G", "a", testing::Entry(1, {long_name.c_str()}));
  registry.Register("G", "b", testing::Entry(2, {"n7"}));

  // Each shape with what the context search, the fallback and the search
  // by action find.
  struct Shape {
    const char* what;
    DataValue (*make)(const std::string& long_key);
    bool found[3];
  };
  const Shape shapes[] = {
      {"a key of 1 MB with 10,000 members",
       [](const std::string& key) {
         DataValue query;
         DataValue& context = query.member("Context");
         context.member("Type") = "G";
         context.member("Value") = LongKeyValue(key);
         query.member(key) = *context.find("Value")->find(key);  // for the other searches
         return query;
       },
       {true, true, true}},
      {"10,000 context items",
       [](const std::string&) {
         DataValue query;
         DataValue& context = query.member("Context");
         for (int i = 0; i < kMembers; ++i) {
           DataValue& item = context.at(static_cast<uint32_t>(i));
           item.member("Type") = "G.b";
           item.member("Value").member("n" + std::to_string(i % 10)) = i;
         }
         return query;
       },
       {true, false, false}},
      {"a context value of 10,000 one-member tables",
       [](const std::string&) {
         DataValue query;
         DataValue& context = query.member("Context");
         context.member("Type") = "G";
         DataValue& value = context.member("Value");
         for (int i = 0; i < kMembers; ++i) {
           value.at(static_cast<uint32_t>(i)).member("n" + std::to_string((i * 7919) % 3001)) = i;
         }
         return query;
       },
       {true, false, false}},
  };
  for (const Shape& shape : shapes) {
    DataValue query;
    const uint64_t query_bytes = BytesOf([&] { query = shape.make(long_key); });
    using Search = bool (*)(const RegistryView&, const DataValue&, DataValue*);
    const std::pair<const char*, Search> searches[] = {
        {"context", SearchByContext},
        {"fallback", SearchAll},
        {"by action", [](const RegistryView& view, const DataValue& q, DataValue* result) {
           return SearchByAction(view, q, result, "");
         }}};
    for (int s = 0; s < 3; ++s) {
      // Plain names: Clang 14 cannot capture a structured binding.
      const char* name = searches[s].first;
      const Search search = searches[s].second;
      bool found = false;
      const uint64_t search_bytes = BytesOf([&] {
        DataValue result;
        found = search(RegistryView(registry), query, &result);
      });
      EXPECT_EQ(found, shape.found[s]) << shape.what << ", " << name << " search";
      EXPECT_LE(search_bytes, 4 * query_bytes)
          << shape.what << ", " << name << " search: the query holds " << query_bytes << " bytes";
    }
  }
}

}  // namespace
}  // namespace tessel::internal
