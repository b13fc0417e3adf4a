/*
 * Works out where the module, the platform files and the user's data lie. Explicit settings come
 * first where there are any, then places relative to the running program, so that an installed
 * copy and a build tree both work without configuration.
 */
#include "program_paths.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tessel::cli {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The error_code overload does not throw: a path that cannot be examined counts as no file.
bool IsFile(const fs::path& p) {
  std::error_code error;
  return fs::is_regular_file(p, error);
}

bool IsFolder(const fs::path& p) {
  std::error_code error;
  return fs::is_directory(p, error);
}

}  // namespace

fs::path ProgramDir() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  // Without a readable /proc/self/exe the current folder stands in.
  return error ? fs::current_path() : self.parent_path();
}

fs::path ModulePath(const std::string& option) {
  // Always a path: dlopen would look a bare name up in the library search
  // path instead of the current folder.
  if (!option.empty()) return fs::absolute(option).lexically_normal();
  std::string fromEnvironment = Environment("TESSEL_MODULE");
  if (!fromEnvironment.empty()) return fs::absolute(fromEnvironment).lexically_normal();
  fs::path here = ProgramDir();
  fs::path installed = (here / TESSEL_INSTALL_LIB_FROM_BIN / TESSEL_MODULE_FILE).lexically_normal();
  if (IsFile(installed)) return installed;
  fs::path built = (here / TESSEL_BUILD_LIB_FROM_BIN / TESSEL_MODULE_FILE).lexically_normal();
  if (IsFile(built)) return built;
  // Neither file exists, so the installed place is the one that a load error will name.
  return installed;
}

fs::path DefaultPlatformDir() {
  fs::path installed = (ProgramDir() / TESSEL_INSTALL_PLATFORM_FROM_BIN).lexically_normal();
  if (IsFolder(installed)) return installed;
  return TESSEL_SOURCE_PLATFORM_DIR;
}

fs::path DefaultDataDir() {
  fs::path xdg = Environment("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored in favour of HOME.
  if (xdg.is_absolute()) return xdg / "tessel";
  std::string home = Environment("HOME");
  if (home.empty()) {
    throw std::runtime_error("no data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
  }
  return fs::path(home) / ".local" / "share" / "tessel";
}

fs::path ConfigFileIn(const fs::path& platformDir) {
  return platformDir / "NimboApp" / "MetaAppConfig.xml";
}

}  // namespace tessel::cli
