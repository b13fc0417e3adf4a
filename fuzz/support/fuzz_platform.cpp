/*
 * Creates the folder on disk that a fuzz target's module works in, and fills or deletes it on
 * request. SetUpScratchPlatform comes first, as the other functions take the path it returns.
 */
#include "fuzz_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "nimbo_control/control.h"

namespace tessel::fuzzing {

std::string SetUpScratchPlatform() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessel-fuzz-XXXXXX").string();
  // mkdtemp writes the real name over the X's in this buffer, so `pattern` is the folder's path
  // from here on.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // WriteConfigFile relies on this folder, because ofstream creates files but no folders.
  std::filesystem::create_directories(std::filesystem::path(pattern) / "NimboApp");
  nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, pattern);
  nimbo::control::SetAliasFolder(nimbo::control::kDataAlias, pattern);
  return pattern;
}

void WriteConfigFile(const std::string& folder, std::string_view content) {
  std::ofstream out(std::filesystem::path(folder) / "NimboApp" / "MetaAppConfig.xml",
                    std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void RemoveScratchFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace tessel::fuzzing
