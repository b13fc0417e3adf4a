// Runs the built tessel program and collects what it did.

#ifndef TESSEL_TESTS_E2E_TESSEL_RUNNER_H_
#define TESSEL_TESTS_E2E_TESSEL_RUNNER_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessel::e2e {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program with `args`, in a scratch HOME so that nothing reaches
// the user's own folders, and with `env` added to the environment.
RunResult RunTessel(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env = {});

// A fresh empty folder under the test's scratch space; removed at exit.
std::filesystem::path ScratchDir(const std::string& name);

std::filesystem::path FixturePath(const std::string& relative);
std::filesystem::path ExamplePlatformDir();
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace tessel::e2e

#endif  // TESSEL_TESTS_E2E_TESSEL_RUNNER_H_
