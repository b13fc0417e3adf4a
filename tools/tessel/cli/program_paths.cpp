#include "cli/program_paths.h"

#include <stdexcept>
#include <system_error>

#include "host_system/host_system.h"
#include "host_system/utf8_path.h"

namespace tessel::cli {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& p) {
  std::error_code error;
  return fs::is_regular_file(p, error);
}

bool IsFolder(const fs::path& p) {
  std::error_code error;
  return fs::is_directory(p, error);
}

fs::path AbsoluteFromUtf8(const std::string& text) {
  return fs::absolute(PathFromUtf8(text)).lexically_normal();
}

}  // namespace

fs::path ProgramDir() {
  fs::path self = ProgramFile();
  return self.empty() ? fs::current_path() : self.parent_path();
}

fs::path ModulePath(const std::string& option) {
  // Always a path: dlopen would look a bare name up in the library search
  // path instead of the current folder, and LoadLibrary in its own list of
  // folders.
  if (!option.empty()) return AbsoluteFromUtf8(option);
  std::string from_environment = EnvironmentVariable("TESSEL_MODULE");
  if (!from_environment.empty()) return AbsoluteFromUtf8(from_environment);
  fs::path here = ProgramDir();
  fs::path installed = (here / TESSEL_INSTALL_LIB_FROM_BIN / TESSEL_MODULE_FILE).lexically_normal();
  if (IsFile(installed)) return installed;
  fs::path built = (here / TESSEL_BUILD_LIB_FROM_BIN / TESSEL_MODULE_FILE).lexically_normal();
  if (IsFile(built)) return built;
  return installed;
}

fs::path DefaultPlatformDir() {
  fs::path installed = (ProgramDir() / TESSEL_INSTALL_PLATFORM_FROM_BIN).lexically_normal();
  if (IsFolder(installed)) return installed;
  return TESSEL_SOURCE_PLATFORM_DIR;
}

fs::path DefaultDataDir() {
  fs::path xdg = PathFromUtf8(EnvironmentVariable("XDG_DATA_HOME"));
  if (xdg.is_absolute()) return xdg / "tessel";
#if defined(_WIN32)
  // The per-user data folder of Windows.
  fs::path local = PathFromUtf8(EnvironmentVariable("LOCALAPPDATA"));
  if (local.is_absolute()) return local / "tessel";
#endif
  std::string home = EnvironmentVariable("HOME");
  if (home.empty()) {
    throw std::runtime_error("no data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
  }
  return PathFromUtf8(home) / ".local" / "share" / "tessel";
}

fs::path ConfigFileIn(const fs::path& platform_dir) {
  return platform_dir / "NimboApp" / "MetaAppConfig.xml";
}

std::string ConfigFileNamed(const std::string& name) {
  if (name == "-" || !IsFolder(PathFromUtf8(name))) return name;
  return Utf8Of(ConfigFileIn(PathFromUtf8(name)));
}

}  // namespace tessel::cli
