// The public headers as a host on C++17 compiles them: built with
// -std=c++17 (see CMakeLists.txt beside this file).

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "data/rejected_uses.h"
#include "tessel/app_item.h"
#include "tessel/data_value.h"
#include "tessel/json.h"
#include "tessel/tessel.h"

static_assert(__cplusplus == 201703L, "this test is built as C++17");

namespace {

using tessel::DataValue;

TEST(PublicHeadersInCxx17, IdiomsCompileAndWork) {
  DataValue query = DataValue::table(
      {{"Context", DataValue::table({{"Type", "Share"}, {"Value", DataValue::list({1, 2.5})}})}});
  // The values assigned here and below are written as unsigned, int64_t, size_t and long, so every
  // one of these assignments must compile without an ambiguous conversion.
  query.member("n") = 5u;
  query.member("big") = int64_t{1} << 40;
  query.member("size") = std::size_t{3};
  query.member("Context").member("Value").append(true);
  DataValue copy = query;
  // C++17 does not derive != from == as C++20 does, so the headers must supply it themselves.
  EXPECT_FALSE(copy != query);
  copy.member("n") = 6L;
  EXPECT_TRUE(copy != query);
  EXPECT_TRUE(query.contains("Context"));
  EXPECT_TRUE(query.find("n")->isInteger());
  // 2^40 does not fit in 32 bits, so this asks only for a number, not an integer.
  EXPECT_TRUE(query.find("big")->isNumber());

  std::string keys;
  for (const auto& [key, value] : query.members()) {
    if (!value.isNull()) keys += key.str() + ",";
  }
  // Key order, not insertion order: n went in before big, and a capital C sorts ahead of lowercase
  // letters.
  EXPECT_EQ(keys, "Context,big,n,size,");

  std::ostringstream out;
  out << query;
  EXPECT_EQ(out.str(), tessel::toJson(query));
  EXPECT_EQ(tessel::fromJson(out.str()), query);
}

}  // namespace
