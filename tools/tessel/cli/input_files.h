// Reading the files that tessel is given: JSON inputs, configuration files.
//
// "-" names standard input. Anything else must be a regular file (after
// symbolic links): a FIFO, a device or a folder is refused before it is
// opened, since reading one may block forever or never end. What is read,
// standard input included, is bounded (kMaxInputBytes, kMaxConfigBytes).

#ifndef TESSEL_TOOLS_TESSEL_CLI_INPUT_FILES_H_
#define TESSEL_TOOLS_TESSEL_CLI_INPUT_FILES_H_

#include <cstddef>
#include <istream>
#include <string>

namespace tessel::cli {

// 64 MiB: far beyond any request or other JSON input a person writes.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
// What `check` reads of a configuration file: as much as the platform's
// file objects hand the module (a 32-bit length), so that the linter takes
// every file the module loads, generated ones of a million items included
// (nimbo::control::kMaxConfigFileBytes).
inline constexpr std::size_t kMaxConfigBytes = 0xffffffffu;

// The bytes of the file named by the UTF-8 text `name`, or of standard input
// for "-", at most `limit` of them: a longer file is refused before it is
// read. Throws InputError naming the file and the problem; `too_long` says
// why a longer input is not read, empty for "longer than LIMIT, the most
// tessel reads".
std::string ReadInputBytes(const std::string& name, std::size_t limit = kMaxInputBytes,
                           const std::string& too_long = "");

// Throws InputError, as ReadInputBytes does, unless the file named by the
// UTF-8 text `name` is a regular file; for readers that open it themselves.
void RequireRegularFile(const std::string& name);

// At most `limit` bytes of `in`; `name` names it in the error for more.
std::string ReadBounded(std::istream& in, const std::string& name, std::size_t limit,
                        const std::string& too_long = "");

// How `name` is shown in messages: "standard input" for "-".
std::string InputName(const std::string& name);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_INPUT_FILES_H_
