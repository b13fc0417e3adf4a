#include "cli/output_style.h"

#include "host_system/host_system.h"

namespace tessel::cli {

namespace {

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kKey = "\x1b[1;34m";
constexpr std::string_view kString = "\x1b[0;32m";
constexpr std::string_view kNumber = "\x1b[0;36m";
constexpr std::string_view kLiteral = "\x1b[0;33m";
constexpr std::string_view kNull = "\x1b[1;30m";

// The end of the string literal that starts at `start`.
std::size_t StringEnd(std::string_view json, std::size_t start) {
  std::size_t i = start + 1;
  while (i < json.size() && json[i] != '"') i += json[i] == '\\' ? 2 : 1;
  return i < json.size() ? i + 1 : json.size();
}

bool FollowedByColon(std::string_view json, std::size_t at) {
  while (at < json.size() && (json[at] == ' ' || json[at] == '\n')) ++at;
  return at < json.size() && json[at] == ':';
}

bool IsPunctuation(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == ' ' ||
         c == '\n';
}

}  // namespace

unsigned DocumentIndent(const OutputStyle& style) {
  return style.pretty ? 2 : 0;
}

OutputStyle ChooseOutputStyle(std::optional<bool> pretty, bool terminal,
                              std::string_view no_color) {
  OutputStyle style;
  style.pretty = pretty.value_or(terminal);
  style.colour = terminal && no_color.empty();
  return style;
}

OutputStyle ChooseOutputStyle(std::optional<bool> pretty) {
  const bool terminal = StandardOutputIsTerminal();
  OutputStyle style = ChooseOutputStyle(pretty, terminal, EnvironmentVariable("NO_COLOR"));
  if (style.colour) style.colour = EnableTerminalColour();
  return style;
}

std::string Colourize(std::string_view json) {
  std::string out;
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (IsPunctuation(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    std::string_view colour;
    if (c == '"') {
      end = StringEnd(json, i);
      colour = FollowedByColon(json, end) ? kKey : kString;
    } else {
      while (end < json.size() && !IsPunctuation(json[end])) ++end;
      colour = c == 'n' ? kNull : c == 't' || c == 'f' ? kLiteral : kNumber;
    }
    out += colour;
    out += json.substr(i, end - i);
    out += kReset;
    i = end;
  }
  return out;
}

void PrintDocument(std::ostream& out, const std::string& json, const OutputStyle& style) {
  out << (style.colour ? Colourize(json) : json) << '\n';
}

}  // namespace tessel::cli
