#include "cli/input_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "cli/host_inputs.h"
#include "host_system/utf8_path.h"

namespace tessel::cli {

namespace fs = std::filesystem;

namespace {

std::string MiB(std::size_t bytes) {
  return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                             : std::to_string(bytes) + " bytes";
}

// Why `file` is no file to read, or empty when it is one.
std::string NotARegularFile(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  switch (status.type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::not_found:
      return "no such file";
    case fs::file_type::directory:
      return "a folder, not a file";
    case fs::file_type::none:
    case fs::file_type::unknown:
      return "not a readable file";
    default:
      return "not a regular file (a FIFO, socket or device is never read)";
  }
}

InputError TooLong(const std::string& name, std::size_t limit, const std::string& too_long) {
  return InputError(
      "cannot read " + InputName(name) + ": " +
      (too_long.empty() ? "longer than " + MiB(limit) + ", the most tessel reads" : too_long));
}

}  // namespace

std::string InputName(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

namespace {

std::string ReadBounded(std::istream& in, const std::string& name, std::size_t limit,
                        const std::string& too_long, std::size_t expected) {
  std::string bytes;
  // Room for what the file holds, so that growing never holds two copies.
  bytes.reserve(std::min(expected, limit));
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit - bytes.size()) throw TooLong(name, limit, too_long);
    bytes.append(chunk, got);
  }
  if (in.bad()) throw InputError("cannot read " + InputName(name));
  return bytes;
}

}  // namespace

std::string ReadBounded(std::istream& in, const std::string& name, std::size_t limit,
                        const std::string& too_long) {
  return ReadBounded(in, name, limit, too_long, 0);
}

void RequireRegularFile(const std::string& name) {
  if (std::string problem = NotARegularFile(PathFromUtf8(name)); !problem.empty()) {
    throw InputError("cannot read " + name + ": " + problem);
  }
}

std::string ReadInputBytes(const std::string& name, std::size_t limit,
                           const std::string& too_long) {
  if (name == "-") return ReadBounded(std::cin, name, limit, too_long);
  RequireRegularFile(name);
  const fs::path file = PathFromUtf8(name);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (!error && size > limit) throw TooLong(name, limit, too_long);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputError("cannot read " + name + ": not a readable file");
  return ReadBounded(in, name, limit, too_long, error ? 0 : static_cast<std::size_t>(size));
}

}  // namespace tessel::cli
