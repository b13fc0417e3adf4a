// Values nested far deeper than any call stack could follow.

#include <gtest/gtest.h>

#include <string>

#include "tessel/data_value.h"
#include "tessel/json.h"

namespace tessel {
namespace {

constexpr int kDepth = 1'000'000;

// {"a": {"a": ... {"a": 1} ...}} with a list level every other step, built
// without recursion.
DataValue MakeDeep(int depth) {
  DataValue root;
  DataValue* cursor = &root;
  for (int i = 0; i < depth; ++i) cursor = (i % 2 == 0) ? &cursor->member("a") : &cursor->at(0);
  *cursor = 1;
  return root;
}

const DataValue* Leaf(const DataValue& v) {
  const DataValue* cursor = &v;
  while (cursor->isArray()) cursor = cursor->keyCount() ? cursor->find("a") : cursor->element(0);
  return cursor;
}

TEST(DeepValueTest, CopyCompareAssignAndDestroyAMillionLevels) {
  DataValue deep = MakeDeep(kDepth);
  DataValue copy = deep;
  EXPECT_TRUE(copy == deep);
  EXPECT_EQ(Leaf(copy)->intValue(), 1);

  // Change the leaf of the copy: the two now differ only at the bottom.
  const_cast<DataValue*>(Leaf(copy))->operator=(2);
  EXPECT_FALSE(copy == deep);
  EXPECT_EQ(Leaf(deep)->intValue(), 1);

  DataValue assigned;
  assigned = deep;
  EXPECT_TRUE(assigned == deep);
  assigned = 0;  // releases a million levels
  EXPECT_EQ(assigned.type(), DataType::integer);
  deep.reset();
  EXPECT_TRUE(deep.isNull());
}

TEST(DeepValueTest, WideAndDeepMixedCopyIsEqual) {
  DataValue v;
  for (int32_t i = 0; i < 1000; ++i) {
    DataValue& branch = v.member(std::to_string(i));
    DataValue* cursor = &branch;
    for (int d = 0; d < 200; ++d) cursor = &cursor->at(1);
    *cursor = i;
  }
  DataValue copy = v;
  EXPECT_TRUE(copy == v);
  EXPECT_EQ(copy.keyCount(), 1000);
}

// AddressSanitizer's red zones make the bound's 33 million small blocks
// 4 GB: its build checks an eighth of the depth, where the same code runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kInputBound = std::size_t{8} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kInputBound = std::size_t{8} << 20;
#else
constexpr std::size_t kInputBound = std::size_t{64} << 20;
#endif
#else
constexpr std::size_t kInputBound = std::size_t{64} << 20;
#endif

// The deepest text the host program reads: 64 MiB of "[[[...]]]", 33 million
// levels. Read, copied, compared, written and released without a stack that
// follows the depth, and in memory that fits a 32-bit process.
TEST(DeepValueTest, TheDeepestJsonInputIsReadCopiedComparedAndWritten) {
  constexpr std::size_t kLevels = kInputBound / 2;
  std::string text(kLevels, '[');
  text.append(kLevels, ']');
  DataValue deep = fromJson(text);
  {
    DataValue copy = deep;
    EXPECT_TRUE(copy == deep);
    const DataValue* bottom = &copy;
    std::size_t levels = 1;
    while (bottom->size() == 1) {
      bottom = bottom->element(0);
      ++levels;
    }
    EXPECT_EQ(levels, kLevels);
    EXPECT_TRUE(bottom->isArray() && bottom->empty());
  }
  EXPECT_TRUE(toJson(deep) == text);
  deep.reset();
  EXPECT_TRUE(deep.isNull());
}

}  // namespace
}  // namespace tessel
