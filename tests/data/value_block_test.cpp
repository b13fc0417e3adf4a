// Values made in one block (what a search's result items are): equal to the
// same values made the plain way, and ordinary values to every caller after
// that. Whatever is moved out, swapped, grown, erased or reset, and in
// whatever order the pieces go (on one thread or two), nothing is read after
// it is freed and nothing leaks: the sanitizer builds run these.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/value_block.h"
#include "support/in_block.h"
#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

std::string Long(std::string_view tag) {
  return std::string(tag) + std::string(30, '#');
}

// Both parts, long and short keys and strings, a table past one index leaf,
// and nesting a few levels deep.
DataValue Rich() {
  DataValue wide;
  for (int i = 0; i < 100; ++i) wide.member("w" + std::to_string(i)) = i % 3 == 0 ? Long("x") : "s";
  DataValue v = Both({{Long("text"), Str(Long("value"))},
                      {"n", Int(7)},
                      {"wide", wide},
                      {Long("inner"), Obj({{Long("k"), List({Str(Long("e")), Num(2.5)})}})}},
                     {Str(Long("first")), Null(), Bool(true), List({})});
  DataValue* cursor = &v.member("deep");
  for (int i = 0; i < 6; ++i) cursor = (i % 2 == 0) ? &cursor->at(1) : &cursor->member(Long("d"));
  *cursor = Str(Long("leaf"));
  return v;
}

DataValue Plain(const DataValue& data, std::string_view text) {
  return Obj({{"a", data}, {"b", Str(std::string(text))}, {"c", Int(3)}});
}

TEST(ValueBlock, MakesTheValuesThePlainWayMakes) {
  const DataValue shapes[] = {Null(),
                              Int(5),
                              Str("short"),
                              Str(Long("long")),
                              List({}),
                              Obj({}),
                              List({Str(Long("e")), Int(1)}),
                              Obj({{Long("key"), Str(Long("v"))}}),
                              Rich()};
  for (const DataValue& data : shapes) {
    for (const std::string& text : {std::string("t"), Long("t")}) {
      DataValue made = InBlock(data, text);
      EXPECT_EQ(made, Plain(data, text)) << data;
      EXPECT_EQ(DataValue(made), Plain(data, text)) << data;  // and its copy
    }
  }
}

// Each step runs on a value made in a block and on the same value made the
// plain way, with a value outside it to take pieces away; then the item goes
// first, and what was taken must stay whole.
TEST(ValueBlock, EveryChangeAfterwardsActsAsOnAPlainValue) {
  struct Step {
    const char* what;
    std::function<void(DataValue& item, DataValue& outside)> run;
  };
  const Step steps[] = {
      {"move the copy out",
       [](DataValue& item, DataValue& out) { out = std::move(item.member("a")); }},
      {"move the text out",
       [](DataValue& item, DataValue& out) { out = std::move(item.member("b")); }},
      {"move a nested table out",
       [](DataValue& item, DataValue& out) { out = std::move(*item.member("a").find("wide")); }},
      {"move a nested string out",
       [](DataValue& item, DataValue& out) {
         DataValue taken(std::move(*item.member("a").find(Long("text"))));
         out = std::move(taken);
       }},
      {"swap pieces with the outside",
       [](DataValue& item, DataValue& out) {
         out = Str(Long("outside"));
         item.member("b").swap(out);
         DataValue inner = List({Int(1)});
         item.member("a").member("wide").swap(inner);
         out.append(std::move(inner));
       }},
      {"grow the copy's members and elements",
       [](DataValue& item, DataValue& out) {
         DataValue& a = item.member("a");
         for (int i = 0; i < 300; ++i) a.member(Long("new" + std::to_string(i))) = i;
         for (int i = 0; i < 50; ++i) a.append(Long("e"));
         a.member("wide").reserveMembers(1000);
         a.member("wide").member("zzz") = Long("z");
         out = a;
       }},
      {"grow an empty nested list into a table",
       [](DataValue& item, DataValue& out) {
         DataValue& empty = item.member("a").at(3);
         empty.member(Long("k")) = Long("v");
         empty.append(1);
         out = std::move(empty);
       }},
      {"erase and add again",
       [](DataValue& item, DataValue& out) {
         DataValue& wide = item.member("a").member("wide");
         for (int i = 0; i < 100; i += 2) wide.erase("w" + std::to_string(i));
         for (int i = 0; i < 30; ++i) wide.member(Long("again" + std::to_string(i))) = Long("v");
         item.erase("b");
         out = wide;
       }},
      {"clear and reset pieces",
       [](DataValue& item, DataValue& out) {
         item.member("a").member("wide").clear();
         item.member("a").member("wide").member("one") = Long("1");
         item.member("b").reset();
         item.member("b") = Long("again");
         out = std::move(item.member("a").member("wide"));
       }},
      {"assign over pieces",
       [](DataValue& item, DataValue& out) {
         item.member("a").member("n") = item.member("a");  // a copy of its parent
         item.member("b") = std::string_view(item.member("b").stringValue());  // its own bytes
         item.member("a").member(Long("text")) = 1.5;
         out = item.member("a").member("n");
       }},
      {"the item takes one of its members",
       [](DataValue& item, DataValue& out) {
         item = std::move(item.member("a"));
         out = std::move(item.member("wide"));
       }},
      {"the item is copied from one of its members",
       [](DataValue& item, DataValue& out) {
         item = item.member("a").member("deep");
         out = item;
       }},
      {"clear the item",
       [](DataValue& item, DataValue& out) {
         out = std::move(item.member("a"));
         item.clear();
         item.member("fresh") = Long("f");
       }},
      {"pieces into a list, the item last",
       [](DataValue& item, DataValue& out) {
         out.append(std::move(item.member("a").member("wide")));
         out.append(std::move(item.member("b")));
         out.append(item);
       }},
  };
  const DataValue data = Rich();
  const std::string text = Long("text");
  for (const Step& step : steps) {
    DataValue plain = Plain(data, text);
    DataValue plain_out;
    step.run(plain, plain_out);
    DataValue item = InBlock(data, text);
    DataValue out;
    step.run(item, out);
    EXPECT_EQ(item, plain) << step.what;
    item.reset();  // the block goes unless a piece keeps it
    EXPECT_EQ(out, plain_out) << step.what;
  }
}

TEST(ValueBlock, ACopyTooDeepForThePlanIsRefused) {
  // `depth` tables, one in the other.
  for (int depth : {internal::kMaxBlockDepth, internal::kMaxBlockDepth + 1, 1000}) {
    DataValue deep;
    DataValue* cursor = &deep;
    for (int i = 0; i < depth; ++i) cursor = &cursor->member("d");
    *cursor = Long("leaf");
    bool copied = false;
    DataValue made = InBlock(deep, "t", &copied);
    EXPECT_EQ(copied, depth <= internal::kMaxBlockDepth) << depth;
    EXPECT_EQ(made, Plain(deep, "t")) << depth;
  }
}

// Pieces of one block released on two threads at once: the item on one,
// what was taken from it on the other.
TEST(ValueBlock, PiecesGoOnDifferentThreads) {
  const DataValue data = Rich();
  constexpr int kItems = 2000;
  std::vector<DataValue> items;
  std::vector<DataValue> taken;
  for (int i = 0; i < kItems; ++i) {
    items.push_back(InBlock(data, Long("t")));
    taken.push_back(std::move(items.back().member(i % 2 == 0 ? "a" : "b")));
  }
  std::thread reader([&] {
    for (const DataValue& t : taken) ASSERT_FALSE(t.isNull());
    taken.clear();
  });
  items.clear();
  reader.join();
  EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace tessel
