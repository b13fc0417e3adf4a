// A command line text inside a message: quoted, its control characters
// escaped, so that the message stays one line.

#ifndef TESSEL_TOOLS_TESSEL_CLI_QUOTED_TEXT_H_
#define TESSEL_TOOLS_TESSEL_CLI_QUOTED_TEXT_H_

#include <string>
#include <string_view>

namespace tessel::cli {

// 'text', a control character written as \xHH.
std::string Quoted(std::string_view text);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_QUOTED_TEXT_H_
