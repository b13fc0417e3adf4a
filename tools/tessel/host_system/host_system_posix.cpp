/*
 * Answers the host questions with POSIX calls, the /proc link and the dl functions; each function
 * stands alone and keeps no state.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "host_system/host_system.h"

namespace tessel::cli {

std::filesystem::path ProgramFile() {
  std::error_code error;
  // The overload with an error code does not throw, so a system without this link gives an empty
  // path.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool EnableTerminalColour() {
  return EnvironmentVariable("TERM") != "dumb";
}

// Nothing to switch: POSIX streams do not translate line ends.
void UseBinaryStandardStreams() {}

void* LoadSharedLibrary(const std::filesystem::path& file, std::string& reason) {
  // RTLD_NOW makes an unresolved symbol fail here, with a reason, and not at a later call;
  // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    reason = error != nullptr ? error : file.string();
  }
  return library;
}

void* FindExport(void* library, const char* name) {
  return dlsym(library, name);
}

void FreeSharedLibrary(void* library) {
  dlclose(library);
}

bool SharedLibraryIsLoaded(const std::filesystem::path& file) {
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);  // the count RTLD_NOLOAD took
  return library != nullptr;
}

}  // namespace tessel::cli
