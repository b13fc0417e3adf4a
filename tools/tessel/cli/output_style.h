// How tessel prints its JSON documents: indented for a person at a
// terminal, one line for a program reading a pipe or a file; colour only on
// a terminal, never with NO_COLOR set (to anything but the empty text).

#ifndef TESSEL_TOOLS_TESSEL_CLI_OUTPUT_STYLE_H_
#define TESSEL_TOOLS_TESSEL_CLI_OUTPUT_STYLE_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tessel::cli {

struct OutputStyle {
  bool pretty = false;
  bool colour = false;
};

// The indentation of a JSON document in `style`: two spaces a level when
// pretty, none (one line) otherwise.
unsigned DocumentIndent(const OutputStyle& style);

// `pretty` is the choice of --pretty or --compact, when one was given.
OutputStyle ChooseOutputStyle(std::optional<bool> pretty);
OutputStyle ChooseOutputStyle(std::optional<bool> pretty, bool terminal, std::string_view no_color);

// The JSON text with terminal colours: member names, strings, numbers and
// the literals each in their own. The text must be valid JSON.
std::string Colourize(std::string_view json);

// Writes the document and its line end in the chosen style.
void PrintDocument(std::ostream& out, const std::string& json, const OutputStyle& style);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_OUTPUT_STYLE_H_
