// Reading the files that tessel is given: JSON inputs, configuration files.
//
// "-" names standard input. Anything else must be a regular file (after
// symbolic links): a FIFO, a device or a folder is refused before it is
// opened, since reading one may block forever or never end. What is read,
// standard input included, is bounded by kMaxInputBytes.

#ifndef TESSEL_TOOLS_TESSEL_INPUT_FILES_H_
#define TESSEL_TOOLS_TESSEL_INPUT_FILES_H_

#include <cstddef>
#include <istream>
#include <string>

namespace tessel::cli {

// 64 MiB: far beyond any configuration file or request a person writes.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The bytes of the file named by the UTF-8 text `name`, or of standard input
// for "-". Throws InputError naming the file and the problem.
std::string ReadInputBytes(const std::string& name);

// At most `limit` bytes of `in`; `name` names it in the error for more.
std::string ReadBounded(std::istream& in, const std::string& name, std::size_t limit);

// How `name` is shown in messages: "standard input" for "-".
std::string InputName(const std::string& name);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_INPUT_FILES_H_
