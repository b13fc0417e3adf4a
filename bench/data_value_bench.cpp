// DataValue against nlohmann::json, Boost.JSON and RapidJSON doing the same
// work, side by side. The benchmarks of one row share their name but for the
// prefix, so the ratios read straight off one run. Each library is used as
// its own documentation shows: Boost.JSON with its default memory resource,
// RapidJSON with a Document and its pool allocator.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <malloc.h>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tessel/data_value.h"

namespace {

using tessel::DataValue;
using Json = nlohmann::json;
namespace bj = boost::json;
using RapidDocument = rapidjson::Document;
using RapidValue = rapidjson::Value;

// {"Context": {"Type": "Global.NimboBrowser", "Value": {"OpenUrl": "..."}}}
DataValue SmallQuery() {
  DataValue q;
  // context is a reference into q, so it is filled only while q gets no further members of its
  // own. member() makes the entry on first use, which is why no separate insertion step appears.
  DataValue& context = q.member("Context");
  context.member("Type") = "Global.NimboBrowser";
  context.member("Value").member("OpenUrl") = "https://example.org/a?b=c";
  return q;
}

Json SmallQueryJson() {
  Json q;
  // operator[] on a null Json turns it into an object and adds a null under the missing key, so
  // each chain builds its own nesting.
  q["Context"]["Type"] = "Global.NimboBrowser";
  q["Context"]["Value"]["OpenUrl"] = "https://example.org/a?b=c";
  return q;
}

bj::value SmallQueryBoost() {
  bj::object q;
  // operator[] leaves a null under a new key; emplace_object replaces that null with an empty
  // object and returns a reference to it.
  bj::object& context = q["Context"].emplace_object();
  context["Type"] = "Global.NimboBrowser";
  context["Value"].emplace_object()["OpenUrl"] = "https://example.org/a?b=c";
  // The local object is moved into the returned bj::value, so the tree is not copied on the way
  // out.
  return q;
}

// Fills the caller's document instead of returning a value, because the nodes and copied strings
// live in q's allocator and are valid only as long as q is.
void SmallQueryRapid(RapidDocument& q) {
  auto& a = q.GetAllocator();
  q.SetObject();
  RapidValue value(rapidjson::kObjectType);
  // The name is a literal, so RapidJSON keeps just a pointer to it; the text is built with the
  // allocator and is therefore copied into the pool.
  value.AddMember("OpenUrl", RapidValue("https://example.org/a?b=c", a), a);
  RapidValue context(rapidjson::kObjectType);
  context.AddMember("Type", RapidValue("Global.NimboBrowser", a), a);
  // AddMember moves its argument and leaves it null, so the tree is built from the inside out:
  // value must be complete before it goes into context, and context before it goes into q.
  context.AddMember("Value", value, a);
  q.AddMember("Context", context, a);
}

// 100 members, each a list of 10 small tables.
DataValue LargeValue() {
  DataValue v;
  for (int m = 0; m < 100; ++m) {
    // list points into v and is used only until the next turn adds another member to v.
    DataValue& list = v.member("member" + std::to_string(m));
    for (uint32_t i = 0; i < 10; ++i) {
      // Indices come in order from 0, so each at(i) asks for the element just past the current end
      // and creates it. In all this makes 100 x 10 = 1,000 tables with three members each.
      DataValue& table = list.at(i);
      table.member("id") = static_cast<int32_t>(i);
      table.member("name") = "item";
      table.member("weight") = 0.5;
    }
  }
  return v;
}

Json LargeValueJson() {
  Json v;
  for (int m = 0; m < 100; ++m) {
    Json& list = v["member" + std::to_string(m)];
    for (int i = 0; i < 10; ++i) {
      Json table;
      table["id"] = i;
      table["name"] = "item";
      table["weight"] = 0.5;
      // The finished table is moved into the list, so its three members are built once and not
      // copied.
      list.push_back(std::move(table));
    }
  }
  return v;
}

bj::value LargeValueBoost() {
  bj::object v;
  for (int m = 0; m < 100; ++m) {
    bj::array& list = v["member" + std::to_string(m)].emplace_array();
    for (int i = 0; i < 10; ++i) {
      bj::object table;
      table["id"] = i;
      table["name"] = "item";
      table["weight"] = 0.5;
      list.push_back(std::move(table));
    }
  }
  return v;
}

void LargeValueRapid(RapidDocument& v) {
  auto& a = v.GetAllocator();
  v.SetObject();
  for (int m = 0; m < 100; ++m) {
    RapidValue list(rapidjson::kArrayType);
    for (int i = 0; i < 10; ++i) {
      RapidValue table(rapidjson::kObjectType);
      table.AddMember("id", i, a);
      table.AddMember("name", RapidValue("item", a), a);
      table.AddMember("weight", 0.5, a);
      list.PushBack(table, a);
    }
    // This name is assembled at run time and its std::string dies with the statement, so it has to
    // be copied into the pool; the literal names above can stay pointers.
    v.AddMember(RapidValue(("member" + std::to_string(m)).c_str(), a), list, a);
  }
}

// ---- Copy of the small query ------------------------------------------

void DataValue_CopySmallQuery(benchmark::State& state) {
  // The source is built before the loop, so the timing covers just the copy and, at the end of
  // each iteration, its release.
  const DataValue source = SmallQuery();
  for (auto _ : state) {
    DataValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Nlohmann_CopySmallQuery(benchmark::State& state) {
  const Json source = SmallQueryJson();
  for (auto _ : state) {
    // Written with = on purpose of meaning: braces around a Json can be read as an initializer
    // list and give a one-element array instead of a copy.
    Json copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Boost_CopySmallQuery(benchmark::State& state) {
  const bj::value source = SmallQueryBoost();
  for (auto _ : state) {
    bj::value copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Rapid_CopySmallQuery(benchmark::State& state) {
  RapidDocument source;
  SmallQueryRapid(source);
  for (auto _ : state) {
    // The document is new in each iteration, so setting up and releasing its pool is part of the
    // time, as freeing the copy is for the other libraries.
    RapidDocument copy;
    // The nodes must go into the copy's own allocator to outlive the source. By default CopyFrom
    // duplicates strings the source owns but shares those it merely points to, here the literal
    // member names.
    copy.CopyFrom(source, copy.GetAllocator());
    benchmark::DoNotOptimize(copy);
  }
}

// ---- Copy of 100 members x 10 tables -----------------------------------

void DataValue_CopyLarge(benchmark::State& state) {
  // Same scheme as the small copy, on 1,000 inner tables, so the cost of many small nodes
  // outweighs the fixed cost per copy.
  const DataValue source = LargeValue();
  for (auto _ : state) {
    DataValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Nlohmann_CopyLarge(benchmark::State& state) {
  const Json source = LargeValueJson();
  for (auto _ : state) {
    Json copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Boost_CopyLarge(benchmark::State& state) {
  const bj::value source = LargeValueBoost();
  for (auto _ : state) {
    bj::value copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Rapid_CopyLarge(benchmark::State& state) {
  RapidDocument source;
  LargeValueRapid(source);
  for (auto _ : state) {
    RapidDocument copy;
    copy.CopyFrom(source, copy.GetAllocator());
    benchmark::DoNotOptimize(copy);
  }
}

// ---- Lookup-or-insert in 20 members ------------------------------------

void DataValue_MemberOf20(benchmark::State& state) {
  DataValue table;
  for (int i = 0; i < 20; ++i) table.member("key" + std::to_string(i)) = i;
  // key13 is among key0 to key19, so the loop measures the lookup half of lookup-or-insert and the
  // table keeps its 20 members. The string is made here to keep its construction out of the
  // timing.
  const std::string key = "key13";
  // Passing the address to DoNotOptimize keeps the compiler from dropping a lookup whose result is
  // otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(&table.member(key));
}

void Nlohmann_MemberOf20(benchmark::State& state) {
  Json table;
  for (int i = 0; i < 20; ++i) table["key" + std::to_string(i)] = i;
  const std::string key = "key13";
  for (auto _ : state) benchmark::DoNotOptimize(&table[key]);
}

void Boost_MemberOf20(benchmark::State& state) {
  bj::object table;
  for (int i = 0; i < 20; ++i) table["key" + std::to_string(i)] = i;
  const std::string key = "key13";
  for (auto _ : state) benchmark::DoNotOptimize(&table[key]);
}

void Rapid_MemberOf20(benchmark::State& state) {
  RapidDocument table;
  // A new document is null, and AddMember requires an object.
  table.SetObject();
  for (int i = 0; i < 20; ++i) {
    table.AddMember(RapidValue(("key" + std::to_string(i)).c_str(), table.GetAllocator()),
                    RapidValue(i), table.GetAllocator());
  }
  const std::string key = "key13";
  for (auto _ : state) {
    // The name refers to key's characters without copying them, which is valid because key
    // outlives the loop.
    RapidValue name(rapidjson::StringRef(key.data(), key.size()));
    // FindMember compares names one after another from the first member, so key13 is reached after
    // 13 others.
    auto found = table.FindMember(name);
    if (found == table.MemberEnd()) {
      table.AddMember(RapidValue(key.c_str(), table.GetAllocator()), RapidValue(),
                      table.GetAllocator());
      // AddMember may move the member array, which invalidates iterators, so the new member is
      // looked up again. With key13 present this branch does not run; it is there to make the
      // operation a full lookup-or-insert.
      found = table.FindMember(name);
    }
    benchmark::DoNotOptimize(&found->value);
  }
}

// ---- 1,000 appends -------------------------------------------------------

void DataValue_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    DataValue list;
    // The index equals the current size, one past the last element, so each assignment creates an
    // element: size 0 writes index 0, size 1 writes index 1, up to 999.
    for (int32_t i = 0; i < 1000; ++i) list.at(static_cast<uint32_t>(list.size())) = i;
    benchmark::DoNotOptimize(list);
  }
}

void Nlohmann_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    Json list = Json::array();
    for (int32_t i = 0; i < 1000; ++i) list.push_back(i);
    benchmark::DoNotOptimize(list);
  }
}

void Boost_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    bj::array list;
    for (int32_t i = 0; i < 1000; ++i) list.push_back(i);
    benchmark::DoNotOptimize(list);
  }
}

void Rapid_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    // The document sits inside the loop, so growing the array in a fresh pool and releasing that
    // pool are both timed.
    RapidDocument list;
    list.SetArray();
    for (int32_t i = 0; i < 1000; ++i) list.PushBack(i, list.GetAllocator());
    benchmark::DoNotOptimize(list);
  }
}

// ---- A table of many keys, in key order, in random order, in reverse -----
//
// The same keys for every library: "key" and seven digits, so that the
// order of the numbers is the keys' order. Each iteration builds the table
// by lookup-or-insert and releases it. RapidJSON has no keyed insertion (its
// AddMember appends without a lookup), so it sits this row out.

enum KeyOrder : int64_t { kSorted = 0, kRandom = 1, kReverse = 2 };

// Builds the keys of one count and order on first request and hands out the same vector
// afterwards. The reference stays valid for the rest of the run, since std::map does not move its
// nodes and nothing is erased. Nothing guards the map, so call it from one thread at a time.
const std::vector<std::string>& TableKeys(int64_t count, int64_t order) {
  static std::map<std::pair<int64_t, int64_t>, std::vector<std::string>> made;
  std::vector<std::string>& keys = made[{count, order}];
  // operator[] has just created an empty vector if the pair is new, so emptiness means the keys
  // are still to be made.
  if (keys.empty()) {
    for (int64_t i = 0; i < count; ++i) {
      char key[32];
      // Zero padding makes text order equal number order: 42 becomes key0000042, which sorts
      // before key0000100. Seven digits hold up to 9,999,999; the largest table here ends at
      // key0999999.
      std::snprintf(key, sizeof key, "key%07lld", static_cast<long long>(i));
      keys.emplace_back(key);
    }
    // The fixed seed gives every library the same permutation, so their rows insert in the same
    // order. kSorted matches neither test and keeps the order of creation.
    if (order == kRandom) std::shuffle(keys.begin(), keys.end(), std::mt19937_64(20));
    if (order == kReverse) std::reverse(keys.begin(), keys.end());
  }
  return keys;
}

void DataValue_TableOfKeys(benchmark::State& state) {
  // range(0) is the number of keys and range(1) a KeyOrder, as TableRows sets them. The keys are
  // ready before the loop starts, so making them is not timed.
  const auto& keys = TableKeys(state.range(0), state.range(1));
  for (auto _ : state) {
    DataValue table;
    int32_t n = 0;
    for (const std::string& key : keys) table.member(key) = n++;
    benchmark::DoNotOptimize(table);
  }
  // One item is one key inserted: 5 iterations over 100,000 keys count as 500,000 items. That
  // makes rates comparable between table sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Nlohmann_TableOfKeys(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), state.range(1));
  for (auto _ : state) {
    Json table = Json::object();
    int32_t n = 0;
    for (const std::string& key : keys) table[key] = n++;
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Boost_TableOfKeys(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), state.range(1));
  for (auto _ : state) {
    bj::object table;
    int32_t n = 0;
    for (const std::string& key : keys) table[key] = n++;
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void TableRows(benchmark::internal::Benchmark* b) {
  b->ArgNames({"keys", "order"});
  for (int64_t count : {100'000, 1'000'000}) {
    // Crosses both sizes with the three orders, giving six rows per library. The argument order
    // must match ArgNames and the range() indices read by the benchmarks.
    for (int64_t order : {kSorted, kRandom, kReverse}) b->Args({count, order});
  }
  b->Unit(benchmark::kMillisecond);
}

// Lookups and a walk in key order over the 100,000-key table; lookups over
// 1,000,000 keys too, of keys present (hits) and of absent keys that share
// the present ones' form (misses).
const std::vector<std::string>& AbsentKeys(int64_t count) {
  static std::map<int64_t, std::vector<std::string>> made;
  std::vector<std::string>& keys = made[count];
  if (keys.empty()) {
    // A present key has 10 characters and an absent one 11, so none can match: key0000042x sorts
    // right after key0000042 and differs only at its end. A lookup must therefore compare the
    // whole common prefix to tell them apart.
    for (const std::string& key : TableKeys(count, kRandom)) keys.push_back(key + "x");
  }
  return keys;
}

// Fills a table once, then times whole passes over the probes, so one iteration is count lookups.
// kHits chooses between the inserted keys and their absent counterparts.
template <bool kHits>
void DataValueFind(benchmark::State& state, int64_t count) {
  const auto& keys = TableKeys(count, kRandom);
  // Both branches are lvalues of the same type, so probes binds to one of the cached vectors and
  // copies nothing.
  const auto& probes = kHits ? keys : AbsentKeys(count);
  DataValue table;
  int32_t n = 0;
  for (const std::string& key : keys) table.member(key) = n++;
  // Reading through a const reference selects the const find, so a pass cannot change the table.
  const DataValue& read = table;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& key : probes) {
      const DataValue* found = read.find(key);
      // Each hit adds its stored number and each miss adds 1, which makes the sum depend on every
      // lookup. For 100,000 keys the hits add up to 4,999,950,000, more than 32 bits hold, hence
      // int64_t; the misses give 100,000.
      sum += found != nullptr ? found->intValue() : 1;
    }
    benchmark::DoNotOptimize(sum);
  }
}

template <bool kHits>
void BoostFind(benchmark::State& state, int64_t count) {
  const auto& keys = TableKeys(count, kRandom);
  const auto& probes = kHits ? keys : AbsentKeys(count);
  bj::object table;
  int32_t n = 0;
  for (const std::string& key : keys) table[key] = n++;
  const bj::object& read = table;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::string& key : probes) {
      auto found = read.find(key);
      // Boost.JSON stores a signed int as its int64 kind, so as_int64 fits the values written
      // above.
      sum += found != read.end() ? found->value().as_int64() : 1;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The size is fixed here instead of passed as an argument, so it shows in the benchmark's name and
// state has no range to read.
void DataValue_FindIn100k(benchmark::State& state) {
  DataValueFind<true>(state, 100'000);
}
void Boost_FindIn100k(benchmark::State& state) {
  BoostFind<true>(state, 100'000);
}
void DataValue_FindIn1M(benchmark::State& state) {
  DataValueFind<true>(state, 1'000'000);
}
void Boost_FindIn1M(benchmark::State& state) {
  BoostFind<true>(state, 1'000'000);
}
void DataValue_FindAbsentIn100k(benchmark::State& state) {
  DataValueFind<false>(state, 100'000);
}
void Boost_FindAbsentIn100k(benchmark::State& state) {
  BoostFind<false>(state, 100'000);
}
void DataValue_FindAbsentIn1M(benchmark::State& state) {
  DataValueFind<false>(state, 1'000'000);
}
void Boost_FindAbsentIn1M(benchmark::State& state) {
  BoostFind<false>(state, 1'000'000);
}

void DataValue_IterateKeyOrder100k(benchmark::State& state) {
  // Inserting in random order keeps the walk's order different from the order in which the members
  // were added.
  const auto& keys = TableKeys(100'000, kRandom);
  DataValue table;
  int32_t n = 0;
  for (const std::string& key : keys) table.member(key) = n++;
  const DataValue& read = table;
  for (auto _ : state) {
    int64_t sum = 0;
    // Adding the key's length makes the walk read the key as well as the value. Each key has 10
    // characters, so the total is 4,999,950,000 + 1,000,000 = 5,000,950,000.
    for (const auto& [key, value] : read.members()) sum += value.intValue() + key.size();
    benchmark::DoNotOptimize(sum);
  }
}

void DataValue_Copy100k(benchmark::State& state) {
  const auto& keys = TableKeys(100'000, kRandom);
  DataValue table;
  int32_t n = 0;
  for (const std::string& key : keys) table.member(key) = n++;
  for (auto _ : state) {
    // The copy is released at the end of the iteration, so the time holds both the copying and the
    // freeing of 100,000 members.
    DataValue copy = table;
    benchmark::DoNotOptimize(copy);
  }
}

// ---- Erasing members -----------------------------------------------------

// Every member of a table erased in random order: per member, the cost
// should grow with the logarithm of the table's size alone.
void DataValue_EraseAll(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), kRandom);
  std::vector<std::string> order = keys;
  // The cached keys are shared and const, so a private copy is shuffled. This second shuffle makes
  // the order of erasing differ from the order of insertion.
  std::shuffle(order.begin(), order.end(), std::mt19937_64(21));
  DataValue source;
  int32_t n = 0;
  for (const std::string& key : keys) source.member(key) = n++;
  for (auto _ : state) {
    state.PauseTiming();
    // Erasing empties the table, so each iteration needs a full one; the copy is made while the
    // clock is paused.
    DataValue table = source;
    state.ResumeTiming();
    for (const std::string& key : order) table.erase(key);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Nlohmann_EraseAll(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), kRandom);
  std::vector<std::string> order = keys;
  // Same seed and same input as in the DataValue row, so the members are erased in the same order.
  std::shuffle(order.begin(), order.end(), std::mt19937_64(21));
  Json source = Json::object();
  int32_t n = 0;
  for (const std::string& key : keys) source[key] = n++;
  for (auto _ : state) {
    state.PauseTiming();
    Json table = source;
    state.ResumeTiming();
    for (const std::string& key : order) table.erase(key);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Boost_EraseAll(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), kRandom);
  std::vector<std::string> order = keys;
  std::shuffle(order.begin(), order.end(), std::mt19937_64(21));
  bj::object source;
  int32_t n = 0;
  for (const std::string& key : keys) source[key] = n++;
  for (auto _ : state) {
    state.PauseTiming();
    // The parentheses-free copy takes the default memory resource, and it too is made off the
    // clock.
    bj::object table = source;
    state.ResumeTiming();
    for (const std::string& key : order) table.erase(key);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1,000 members added to a table of `keys` members and erased again, over
// and over: the table's storage is reused, so the cost per cycle stays flat.
void DataValue_InsertEraseCycle(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), kRandom);
  DataValue table;
  int32_t n = 0;
  for (const std::string& key : keys) table.member(key) = n++;
  std::vector<std::string> passing;
  // 7919 shares no factor with 1000, so the products modulo 1000 visit every number from 0 to 999
  // once, out of order: 0, 919, 838 and so on. The prefix keeps these keys apart from the table's
  // own, and they all sort after them.
  for (int i = 0; i < 1000; ++i) passing.push_back("pass" + std::to_string(i * 7919 % 1000));
  for (auto _ : state) {
    for (const std::string& key : passing) table.member(key) = 1;
    // Erasing exactly what was just added brings the table back to its starting members, so every
    // iteration does the same work without a pause.
    for (const std::string& key : passing) table.erase(key);
  }
  benchmark::DoNotOptimize(table);
  // A cycle counts 2000 items: 1000 insertions and 1000 erasures. Change this together with the
  // number of passing keys.
  state.SetItemsProcessed(state.iterations() * 2000);
}

void Nlohmann_InsertEraseCycle(benchmark::State& state) {
  const auto& keys = TableKeys(state.range(0), kRandom);
  Json table = Json::object();
  int32_t n = 0;
  for (const std::string& key : keys) table[key] = n++;
  std::vector<std::string> passing;
  for (int i = 0; i < 1000; ++i) passing.push_back("pass" + std::to_string(i * 7919 % 1000));
  for (auto _ : state) {
    for (const std::string& key : passing) table[key] = 1;
    for (const std::string& key : passing) table.erase(key);
  }
  benchmark::DoNotOptimize(table);
  state.SetItemsProcessed(state.iterations() * 2000);
}

void EraseRows(benchmark::internal::Benchmark* b) {
  b->ArgNames({"keys"});
  for (int64_t count : {10'000, 100'000, 1'000'000}) b->Args({count});
  b->Unit(benchmark::kMicrosecond);
}

// ---- Destruction of a value 100,000 levels deep -----------------------

constexpr int kDeep = 100'000;

void DataValue_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The value is allocated with new so that its destruction can be started by hand, after the
    // clock resumes.
    auto* deep = new DataValue;
    DataValue* cursor = deep;
    // Each step adds one member to the innermost value and moves into it. No outer value is
    // touched again, so cursor stays valid all the way down.
    for (int i = 0; i < kDeep; ++i) cursor = &cursor->member("a");
    state.ResumeTiming();
    delete deep;
  }
}

void Nlohmann_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* deep = new Json;
    Json* cursor = deep;
    for (int i = 0; i < kDeep; ++i) cursor = &(*cursor)["a"];
    state.ResumeTiming();
    delete deep;
  }
}

void Boost_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* deep = new bj::value(bj::object());
    bj::value* cursor = deep;
    // as_object needs a value that already is an object, so the root starts as one and each new
    // member is assigned an empty one. The assignment returns the member itself, which becomes the
    // next cursor.
    for (int i = 0; i < kDeep; ++i) cursor = &(cursor->as_object()["a"] = bj::object());
    state.ResumeTiming();
    delete deep;
  }
}

void Rapid_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* deep = new RapidDocument;
    auto& a = deep->GetAllocator();
    deep->SetObject();
    RapidValue* cursor = deep;
    for (int i = 0; i < kDeep; ++i) {
      cursor->AddMember("a", RapidValue(rapidjson::kObjectType), a);
      // AddMember returns the object it was called on, not the new member, so the way down goes
      // through MemberBegin, the only member at that level.
      cursor = &cursor->MemberBegin()->value;
    }
    state.ResumeTiming();
    // The pool allocator frees whole blocks, so this does not visit the 100,000 levels one by one.
    delete deep;
  }
}

// ---- Deep values: a copy's heap per level, x10 apart -------------------
//
// {"a": [{"a": [...]}]}: every level holds one thing, alternately a member
// and an element. "heap_per_level" is what glibc's heap holds for one copy,
// its chunks' headers included, per level.

std::size_t HeapInUse() {
  // The difference between two readings is what was taken from the heap between them, so nothing
  // else may allocate or free in that span.
  return mallinfo2().uordblks;
}

void DeepRows(benchmark::internal::Benchmark* b) {
  for (int64_t levels : {1'000, 10'000, 100'000, 1'000'000}) b->Args({levels});
  b->Unit(benchmark::kMillisecond);
}

// nlohmann::json and Boost.JSON copy by recursion: 100,000 levels overflow
// an 8 MiB stack.
void RecursiveCopyRows(benchmark::internal::Benchmark* b) {
  for (int64_t levels : {1'000, 10'000}) b->Args({levels});
  b->Unit(benchmark::kMillisecond);
}

// step receives a value and its level, must create one child inside that value, and return a
// reference to the child. root is taken by value, so the caller's temporary becomes the chain's
// outermost level.
template <typename Value, typename Step>
void CopyDeep(benchmark::State& state, Value root, Step step) {
  const auto levels = static_cast<int>(state.range(0));
  Value* cursor = &root;
  for (int level = 0; level < levels; ++level) cursor = &step(*cursor, level);
  double per_level = 0;
  for (auto _ : state) {
    std::size_t before = HeapInUse();
    auto* copy = new Value(root);
    // Read before the delete, while the copy is still held. A growth of 1,600,000 bytes over
    // 10,000 levels would give 160. levels must not be zero.
    per_level = static_cast<double>(HeapInUse() - before) / levels;
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    delete copy;
    state.ResumeTiming();
  }
  // Each iteration overwrites per_level, so the counter reports the last copy, not an average.
  state.counters["heap_per_level"] = per_level;
}

void DataValue_CopyDeep(benchmark::State& state) {
  // The explicit return type matters: without it the lambda would return a copy of the child, and
  // the chain could not grow in place. Level 0 adds a member, level 1 an element, and so on in
  // turn.
  CopyDeep(state, DataValue(), [](DataValue& v, int level) -> DataValue& {
    return level % 2 ? v.at(0) : v.member("a");
  });
}

void Nlohmann_CopyDeep(benchmark::State& state) {
  CopyDeep(state, Json(), [](Json& v, int level) -> Json& {
    // At odd levels the null value is replaced by an array holding one null, and that element is
    // the next level; at even levels operator[] turns the null into an object.
    return level % 2 ? (v = Json::array({nullptr}))[0] : v["a"];
  });
}

void Boost_CopyDeep(benchmark::State& state) {
  CopyDeep(state, bj::value(), [](bj::value& v, int level) -> bj::value& {
    // The value is null when its level is reached; emplace_array replaces it, and emplace_back
    // returns the new null element for the next step to fill.
    if (level % 2) return v.emplace_array().emplace_back(nullptr);
    return v.emplace_object()["a"];
  });
}

// ---- Removing elements and members --------------------------------------
//
// Every element from the back; every other member while walking them (the
// loop a host writes to drop some members).

void DataValue_PopBackAll(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    DataValue v;
    // The timed loop empties v, so it is filled again in each iteration, off the clock.
    for (int i = 0; i < n; ++i) v.append(i);
    state.ResumeTiming();
    while (v.hasElements()) v.pop_back();
    benchmark::DoNotOptimize(v);
  }
}

void Nlohmann_PopBackAll(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Json v = Json::array();
    for (int i = 0; i < n; ++i) v.push_back(i);
    // The loop below erases by index at size() - 1, the last element, so no other element has to
    // shift.
    state.ResumeTiming();
    while (!v.empty()) v.erase(v.size() - 1);
    benchmark::DoNotOptimize(v);
  }
}

void Boost_PopBackAll(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bj::array v;
    for (int i = 0; i < n; ++i) v.emplace_back(i);
    state.ResumeTiming();
    while (!v.empty()) v.pop_back();
    benchmark::DoNotOptimize(v);
  }
}

// Makes n distinct keys in a scattered order, provided n shares no factor with 7919. For n = 1,000
// they start key0, key919, key838. The product must fit an int: at 100,000 its largest value is
// 791,892,081.
std::vector<std::string> MemberKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i * 7919 % n));
  return keys;
}

void DataValue_EraseEveryOtherWhileWalking(benchmark::State& state) {
  const std::vector<std::string> keys = MemberKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    DataValue v;
    for (std::size_t i = 0; i < keys.size(); ++i) v.member(keys[i]) = static_cast<int>(i);
    state.ResumeTiming();
    bool drop = true;
    // The end is asked for again on each turn because erasing may change it, and drop flips after
    // each member. The first, third, fifth and so on go, so 1,000 members leave 500.
    for (auto it = v.membersBegin(); it != v.membersEnd(); drop = !drop) {
      // The erased member's iterator is no longer usable, so the walk continues from the one erase
      // returns.
      it = drop ? v.erase(it) : std::next(it);
    }
    benchmark::DoNotOptimize(v);
  }
}

void Nlohmann_EraseEveryOtherWhileWalking(benchmark::State& state) {
  const std::vector<std::string> keys = MemberKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Json v = Json::object();
    for (std::size_t i = 0; i < keys.size(); ++i) v[keys[i]] = i;
    state.ResumeTiming();
    bool drop = true;
    for (auto it = v.begin(); it != v.end(); drop = !drop) it = drop ? v.erase(it) : std::next(it);
    benchmark::DoNotOptimize(v);
  }
}

void Boost_EraseEveryOtherWhileWalking(benchmark::State& state) {
  const std::vector<std::string> keys = MemberKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bj::object v;
    for (std::size_t i = 0; i < keys.size(); ++i) v[keys[i]] = i;
    state.ResumeTiming();
    // With members a, b, c, d the walk drops a, keeps d, drops b and keeps c. Each is still
    // visited once and half are erased, though not the same ones as in a walk over a fixed order.
    bool drop = true;
    // Boost.JSON's erase(it) moves the last member into the gap (its order
    // is insertion order, which erase does not keep): the walk goes on there.
    for (auto it = v.begin(); it != v.end(); drop = !drop) it = drop ? v.erase(it) : std::next(it);
    benchmark::DoNotOptimize(v);
  }
}

void RemovalRows(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1'000, 10'000, 100'000}) b->Args({n});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(DataValue_CopySmallQuery);
BENCHMARK(Nlohmann_CopySmallQuery);
BENCHMARK(Boost_CopySmallQuery);
BENCHMARK(Rapid_CopySmallQuery);
BENCHMARK(DataValue_CopyLarge);
BENCHMARK(Nlohmann_CopyLarge);
BENCHMARK(Boost_CopyLarge);
BENCHMARK(Rapid_CopyLarge);
BENCHMARK(DataValue_MemberOf20);
BENCHMARK(Nlohmann_MemberOf20);
BENCHMARK(Boost_MemberOf20);
BENCHMARK(Rapid_MemberOf20);
BENCHMARK(DataValue_Append1000);
BENCHMARK(Nlohmann_Append1000);
BENCHMARK(Boost_Append1000);
BENCHMARK(Rapid_Append1000);
// Apply runs TableRows on the registration, which attaches the arguments; without them
// state.range() would have nothing to return.
BENCHMARK(DataValue_TableOfKeys)->Apply(TableRows);
BENCHMARK(Nlohmann_TableOfKeys)->Apply(TableRows);
BENCHMARK(Boost_TableOfKeys)->Apply(TableRows);
BENCHMARK(DataValue_FindIn100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Boost_FindIn100k)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_FindIn1M)->Unit(benchmark::kMillisecond);
BENCHMARK(Boost_FindIn1M)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_FindAbsentIn100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Boost_FindAbsentIn100k)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_FindAbsentIn1M)->Unit(benchmark::kMillisecond);
BENCHMARK(Boost_FindAbsentIn1M)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_IterateKeyOrder100k)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_Copy100k)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_EraseAll)->Apply(EraseRows);
BENCHMARK(Nlohmann_EraseAll)->Apply(EraseRows);
BENCHMARK(Boost_EraseAll)->Apply(EraseRows);
BENCHMARK(DataValue_InsertEraseCycle)->Apply(EraseRows);
BENCHMARK(Nlohmann_InsertEraseCycle)->Apply(EraseRows);
BENCHMARK(DataValue_DestroyDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann_DestroyDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(Boost_DestroyDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(Rapid_DestroyDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(DataValue_CopyDeep)->Apply(DeepRows);
// These two take the shorter list of depths, while DataValue's copy runs on to 1,000,000 levels.
BENCHMARK(Nlohmann_CopyDeep)->Apply(RecursiveCopyRows);
BENCHMARK(Boost_CopyDeep)->Apply(RecursiveCopyRows);
BENCHMARK(DataValue_PopBackAll)->Apply(RemovalRows);
BENCHMARK(Nlohmann_PopBackAll)->Apply(RemovalRows);
BENCHMARK(Boost_PopBackAll)->Apply(RemovalRows);
BENCHMARK(DataValue_EraseEveryOtherWhileWalking)->Apply(RemovalRows);
BENCHMARK(Nlohmann_EraseEveryOtherWhileWalking)->Apply(RemovalRows);
BENCHMARK(Boost_EraseEveryOtherWhileWalking)->Apply(RemovalRows);

}  // namespace

// Supplies main and the library's command line: --benchmark_filter=CopyLarge, for instance, runs
// that row for all four libraries.
BENCHMARK_MAIN();
