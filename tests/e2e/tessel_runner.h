// Runs the built tessel program and collects what it did.

#ifndef TESSEL_TESTS_E2E_TESSEL_RUNNER_H_
#define TESSEL_TESTS_E2E_TESSEL_RUNNER_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessel::e2e {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs the program with `args`, in a scratch HOME so that nothing reaches
// the user's own folders, and with `env` added to the environment. Its
// standard input is empty.
RunResult RunTessel(const std::vector<std::string>& args, const Environment& env = {});

// The same with `input` on its standard input.
RunResult RunTesselWithInput(const std::vector<std::string>& args, const std::string& input,
                             const Environment& env = {});

#if !defined(_WIN32)
// The same with standard output on a pseudo-terminal; `out` is what the
// terminal showed, its "\r\n" line ends read back as "\n".
RunResult RunTesselOnTerminal(const std::vector<std::string>& args, const Environment& env = {});
#endif

// A fresh empty folder under the test's scratch space; removed at exit.
std::filesystem::path ScratchDir(const std::string& name);

// A file under the project's examples/ (the configuration files that the
// documents check are in examples/check/).
std::filesystem::path ExampleFilePath(const std::string& relative);
std::filesystem::path ExamplePlatformDir();
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace tessel::e2e

#endif  // TESSEL_TESTS_E2E_TESSEL_RUNNER_H_
