// The JSON inputs that commands take: a text given as an argument, @FILE for
// the text of FILE, - or @- for standard input, and the input files of the
// global options. Standard input holds one text, so only one input of a run
// may read it.

#ifndef TESSEL_TOOLS_TESSEL_CLI_ARGUMENT_INPUTS_H_
#define TESSEL_TOOLS_TESSEL_CLI_ARGUMENT_INPUTS_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/host_inputs.h"
#include "cli/input_files.h"
#include "tessel/data_value.h"

namespace tessel::cli {

// What a JSON argument may be, for the help and the errors.
inline constexpr const char* kJsonArgument =
    "JSON text, @FILE for the text of FILE, - or @- for standard input";

// `source` names the text in the error: the file, or the argument's name.
DataValue ParseJsonText(const std::string& text, const std::string& source);

// A JSON argument (kJsonArgument); `what` names it in errors ("QUERY").
DataValue ReadJsonArgument(const std::string& argument, const std::string& what);

// The JSON file at `path` read by `read` (ReadRegistrations, ...); an error
// of its shape is prefixed with the file's name.
template <typename Read>
auto ReadInputFile(const std::string& path, Read read) {
  DataValue input = ParseJsonText(ReadInputBytes(path), InputName(path));
  try {
    return read(input);
  } catch (const InputError& e) {
    throw InputError(InputName(path) + ": " + e.what());
  }
}

// Throws InputError when two of `inputs` (name, value as given) read
// standard input.
void RequireOneStandardInput(const std::vector<std::pair<std::string, std::string>>& inputs);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_ARGUMENT_INPUTS_H_
