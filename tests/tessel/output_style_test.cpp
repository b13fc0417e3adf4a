#include "cli/output_style.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessel::cli {
namespace {

TEST(OutputStyleTest, TerminalChoiceAndNoColor) {
  struct Case {
    std::optional<bool> choice;
    bool terminal;
    const char* no_color;
    bool pretty;
    bool colour;
  };
  // An explicit choice overrides the terminal for layout only: false on a terminal gives compact
  // but coloured output. The value "1" turns off colour and leaves the layout alone.
  for (const Case& c :
       {Case{std::nullopt, true, "", true, true}, Case{std::nullopt, false, "", false, false},
        Case{std::nullopt, true, "1", true, false}, Case{false, true, "", false, true},
        Case{true, false, "", true, false}, Case{true, false, "0", true, false}}) {
    OutputStyle style = ChooseOutputStyle(c.choice, c.terminal, c.no_color);
    EXPECT_EQ(style.pretty, c.pretty) << c.terminal << c.no_color;
    EXPECT_EQ(style.colour, c.colour) << c.terminal << c.no_color;
  }
}

// Keys, strings, numbers and literals each get their colour; quotes,
// backslashes and colons inside strings do not confuse it.
TEST(OutputStyleTest, ColourizeTellsKeysFromValues) {
  const std::string key = "\x1b[1;34m", text = "\x1b[0;32m", number = "\x1b[0;36m",
                    literal = "\x1b[0;33m", null = "\x1b[1;30m", reset = "\x1b[0m";
  EXPECT_EQ(Colourize(R"({"a": "b:c", "q\"": [1.5, -2, true, null]})"),
            "{" + key + "\"a\"" + reset + ": " + text + "\"b:c\"" + reset + ", " + key +
                "\"q\\\"\"" + reset + ": [" + number + "1.5" + reset + ", " + number + "-2" +
                reset + ", " + literal + "true" + reset + ", " + null + "null" + reset + "]}");
  // The key ends in an escaped backslash, so the quote after it closes the string.
  EXPECT_EQ(Colourize("{\n  \"k\\\\\": \"v\"\n}"),
            "{\n  " + key + "\"k\\\\\"" + reset + ": " + text + "\"v\"" + reset + "\n}");
  EXPECT_EQ(Colourize("[]"), "[]");
}

}  // namespace
}  // namespace tessel::cli
