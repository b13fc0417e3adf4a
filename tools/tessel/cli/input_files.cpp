#include "cli/input_files.h"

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

}  // namespace

std::string InputName(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

std::string ReadBounded(std::istream& in, const std::string& name, std::size_t limit) {
  std::string bytes;
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit - bytes.size()) {
      throw InputError("cannot read " + InputName(name) + ": longer than " + MiB(limit) +
                       ", the most tessel reads");
    }
    bytes.append(chunk, got);
  }
  if (in.bad()) throw InputError("cannot read " + InputName(name));
  return bytes;
}

void RequireRegularFile(const std::string& name) {
  if (std::string problem = NotARegularFile(PathFromUtf8(name)); !problem.empty()) {
    throw InputError("cannot read " + name + ": " + problem);
  }
}

std::string ReadInputBytes(const std::string& name, std::size_t limit) {
  if (name == "-") return ReadBounded(std::cin, name, limit);
  RequireRegularFile(name);
  std::ifstream in(PathFromUtf8(name), std::ios::binary);
  if (!in) throw InputError("cannot read " + name + ": not a readable file");
  return ReadBounded(in, name, limit);
}

}  // namespace tessel::cli
