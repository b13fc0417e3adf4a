// Starting a program and waiting for it, one source file per system
// (child_process_posix.cpp, child_process_windows.cpp). Texts are UTF-8.

#ifndef TESSEL_TESTS_E2E_CHILD_PROCESS_H_
#define TESSEL_TESTS_E2E_CHILD_PROCESS_H_

#include <filesystem>
#include <string>
#include <vector>

namespace tessel::e2e {

// The environment of this process, as "NAME=value" entries.
std::vector<std::string> CurrentEnvironment();

// Runs `program` with `args` (the program's name not among them) and exactly
// the environment `env`, its input read from `in_file` (empty when the path
// is), its output and errors written to the two files. Returns its exit
// code, 128 + the signal when a signal ended it. Throws std::runtime_error
// when it cannot be started.
int RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::filesystem::path& in_file,
                    const std::filesystem::path& out_file, const std::filesystem::path& err_file);

#if !defined(_WIN32)
// The same with standard output on a pseudo-terminal, whose output is
// returned in `terminal_output` (line ends as the terminal gives them: "\r\n").
int RunChildOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::filesystem::path& err_file,
                       std::string& terminal_output);
#endif

}  // namespace tessel::e2e

#endif  // TESSEL_TESTS_E2E_CHILD_PROCESS_H_
