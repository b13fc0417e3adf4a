#include "cli/argument_inputs.h"

#include "tessel/json.h"

namespace tessel::cli {

DataValue ParseJsonText(const std::string& text, const std::string& source) {
  try {
    return fromJson(text);
  } catch (const JsonError& e) {
    throw InputError(source + ": invalid JSON at " + e.what());
  }
}

DataValue ReadJsonArgument(const std::string& argument, const std::string& what) {
  if (argument == "-") return ParseJsonText(ReadInputBytes("-"), what + " (standard input)");
  if (!argument.empty() && argument[0] == '@') {
    std::string file = argument.substr(1);
    return ParseJsonText(ReadInputBytes(file), InputName(file));
  }
  return ParseJsonText(argument, what);
}

void RequireOneStandardInput(const std::vector<std::pair<std::string, std::string>>& inputs) {
  std::string first;
  for (const auto& [name, value] : inputs) {
    if (value != "-" && value != "@-") continue;
    if (!first.empty()) {
      throw InputError(first + " and " + name + " both read standard input; only one can");
    }
    first = name;
  }
}

}  // namespace tessel::cli
