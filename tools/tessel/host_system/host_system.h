// What tessel needs of the operating system, one source file per system
// (host_system_posix.cpp, host_system_windows.cpp). Texts are UTF-8.

#ifndef TESSEL_TOOLS_TESSEL_HOST_SYSTEM_HOST_SYSTEM_H_
#define TESSEL_TOOLS_TESSEL_HOST_SYSTEM_HOST_SYSTEM_H_

#include <filesystem>
#include <string>
#include <vector>

namespace tessel::cli {

// The running program's own file; empty when the system does not tell.
std::filesystem::path ProgramFile();

// The command line, the program's name first. `argc` and `argv` are main's;
// where they are not UTF-8 (Windows), the system's own copy is read instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The value of an environment variable, empty when it is not set.
std::string EnvironmentVariable(const char* name);

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();
// Makes the terminal of standard output show colour escapes, where it can;
// false when it cannot (a "dumb" terminal, an old Windows console).
bool EnableTerminalColour();

// Standard input, output and error pass bytes as they are: the same "\n"
// line ends on every system, and no byte ends the input early.
void UseBinaryStandardStreams();

// A shared library loaded into the process, or null with `reason` set.
void* LoadSharedLibrary(const std::filesystem::path& file, std::string& reason);
// The address of a library's export, or null.
void* FindExport(void* library, const char* name);
void FreeSharedLibrary(void* library);
// Whether the library `file` is loaded in the process, without loading it.
bool SharedLibraryIsLoaded(const std::filesystem::path& file);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_HOST_SYSTEM_HOST_SYSTEM_H_
