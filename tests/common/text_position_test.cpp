#include "text/text_position.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace textpos {
namespace {

struct Case {
  std::size_t offset;
  std::size_t line;
  std::size_t column;
};

void ExpectPositions(const std::string& text, LineEnds ends, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const TextPosition at = PositionOf(text, c.offset, ends);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.column, c.column) << c.offset;
  }
}

// Lines and columns as an editor shows them: a column counts characters,
// so the bytes after the first of a UTF-8 sequence add none; an offset past
// the end is the end. Without a CR both line-end rules agree.
TEST(TextPositionTest, LinesAndColumnsOfOffsets) {
  const std::string text = "ab\n\xc3\xa9x\n\n\xe2\x82\xac";
  for (LineEnds ends : {LineEnds::kLf, LineEnds::kXml}) {
    ExpectPositions(text, ends,
                    {{0, 1, 1},
                     {2, 1, 3},
                     {3, 2, 1},
                     {5, 2, 2},
                     {6, 2, 3},
                     {7, 3, 1},
                     {8, 4, 1},
                     {11, 4, 2},
                     {12, 4, 2},
                     {100, 4, 2}});
    // Many offsets in one text give the same answers, in ascending order, a
    // smaller one after a larger, the same one twice, and past the end.
    TextPositions positions(text, ends);
    for (std::size_t offset : {0, 5, 5, 8, 3, 3, 0, 12, 100, 6, 11}) {
      const TextPosition expected = PositionOf(text, offset, ends);
      const TextPosition at = positions.At(offset);
      EXPECT_EQ(at.line, expected.line) << offset;
      EXPECT_EQ(at.column, expected.column) << offset;
    }
  }
}

// The two rules part at a CR: a character for JSON, a line end for XML
// (alone, or with the LF after it, which then ends no second line).
TEST(TextPositionTest, ACarriageReturnByLineEnds) {
  const std::string text = "a\r\nb\rc\r";
  ExpectPositions(text, LineEnds::kLf, {{1, 1, 2}, {2, 1, 3}, {3, 2, 1}, {5, 2, 3}, {7, 2, 5}});
  ExpectPositions(text, LineEnds::kXml, {{1, 1, 2}, {2, 1, 2}, {3, 2, 1}, {5, 3, 1}, {7, 4, 1}});
}

}  // namespace
}  // namespace textpos
