// The line of a text that a diagnostic is about, and under it a caret at
// the diagnostic's column, as xmllint shows them.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_SOURCE_EXCERPT_H_
#define TESSEL_TOOLS_TESSEL_CHECK_SOURCE_EXCERPT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel::cli {

// Two lines, each ending in '\n': the line holding the byte at `offset` (an
// offset past the end is the end) and a caret under that byte. The caret's
// padding keeps the line's tabs as tabs and gives every other character
// one space, a multi-byte one too, so that it stands under its character
// wherever the tab stops are. A line longer than a screen is cut around the
// caret (the cut ends shown as "..."); control characters are shown as '?'.
std::string SourceExcerpt(std::string_view text, std::size_t offset);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_SOURCE_EXCERPT_H_
