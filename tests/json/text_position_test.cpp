#include "json/text_position.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tessel::internal {
namespace {

// Lines and columns as an editor shows them: a column counts characters,
// so the bytes after the first of a UTF-8 sequence add none; an offset past
// the end is the end.
TEST(TextPositionTest, LinesAndColumnsOfOffsets) {
  const std::string text = "ab\n\xc3\xa9x\n\n\xe2\x82\xac";
  struct Case {
    std::size_t offset;
    std::size_t line;
    std::size_t column;
  };
  const std::vector<Case> cases = {
      {0, 1, 1}, {2, 1, 3}, {3, 2, 1},  {5, 2, 2},  {6, 2, 3},
      {7, 3, 1}, {8, 4, 1}, {11, 4, 2}, {12, 4, 2}, {100, 4, 2},
  };
  for (const Case& c : cases) {
    const TextPosition at = PositionOf(text, c.offset);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.column, c.column) << c.offset;
  }
  // Many offsets in one text give the same answers, in ascending order, a
  // smaller one after a larger, the same one twice, and past the end.
  TextPositions positions(text);
  for (std::size_t offset : {0, 5, 5, 8, 3, 3, 0, 12, 100, 6, 11}) {
    const TextPosition expected = PositionOf(text, offset);
    const TextPosition at = positions.At(offset);
    EXPECT_EQ(at.line, expected.line) << offset;
    EXPECT_EQ(at.column, expected.column) << offset;
  }
}

}  // namespace
}  // namespace tessel::internal
