// A scratch folder behind the platform's folder aliases, for tests that load
// a configuration file or let the module make its storage folder.

#ifndef TESSEL_TESTS_RELIABILITY_SCRATCH_PLATFORM_H_
#define TESSEL_TESTS_RELIABILITY_SCRATCH_PLATFORM_H_

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "nimbo_control/control.h"

namespace tessel::reliability {

class ScratchPlatform {
 public:
  // Points "platformmisc:" and "GlobalSysMisc:" at a fresh folder.
  ScratchPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-rel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "NimboApp");
    nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, folder_.string());
    nimbo::control::SetAliasFolder(nimbo::control::kDataAlias, folder_.string());
  }
  ~ScratchPlatform() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchPlatform(const ScratchPlatform&) = delete;
  ScratchPlatform& operator=(const ScratchPlatform&) = delete;

  // Writes the configuration file that xnTesselInit loads.
  void WriteConfig(std::string_view content) const {
    std::ofstream out(ConfigPath(), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  std::filesystem::path ConfigPath() const { return folder_ / "NimboApp" / "MetaAppConfig.xml"; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace tessel::reliability

#endif  // TESSEL_TESTS_RELIABILITY_SCRATCH_PLATFORM_H_
