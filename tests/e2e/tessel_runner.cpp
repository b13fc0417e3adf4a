#include "tessel_runner.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace tessel::e2e {

namespace fs = std::filesystem;

namespace {

// One scratch root per test process, removed when the process ends.
struct ScratchRoot {
  ScratchRoot() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("tessel-e2e-" + std::to_string(random()));
      if (fs::create_directory(candidate)) {
        path = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a scratch folder");
  }
  ~ScratchRoot() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  fs::path path;
};

const fs::path& Root() {
  static ScratchRoot root;
  return root.path;
}

// Whether `entry` ("NAME=value") sets `name`; names in any letter case, as
// Windows reads them.
bool Sets(const std::string& entry, std::string_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != '=') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(entry[i])) != name[i]) return false;
  }
  return true;
}

}  // namespace

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

fs::path ScratchDir(const std::string& name) {
  static int counter = 0;
  fs::path dir = Root() / (name + "-" + std::to_string(++counter));
  fs::create_directories(dir);
  return dir;
}

fs::path ExampleFilePath(const std::string& relative) {
  return fs::path(TESSEL_EXAMPLES) / relative;
}

fs::path ExamplePlatformDir() {
  return TESSEL_EXAMPLE_PLATFORM;
}

namespace {

// The environment of a run: this one's, without what would reach the user's
// own folders, plus `env`.
std::vector<std::string> ChildEnvironment(const fs::path& home, const Environment& env) {
  std::vector<std::string> env_store;
  std::string asan_options;
  for (std::string& entry : CurrentEnvironment()) {
    // The default data folder comes from these: the scratch HOME decides.
    // The output's look comes from the last two: each test sets its own.
    if (Sets(entry, "HOME") || Sets(entry, "XDG_DATA_HOME") || Sets(entry, "LOCALAPPDATA") ||
        Sets(entry, "TESSEL_MODULE") || Sets(entry, "NO_COLOR") || Sets(entry, "TERM")) {
      continue;
    }
    if (Sets(entry, "ASAN_OPTIONS")) {
      asan_options = entry.substr(13) + ":";
      continue;
    }
    env_store.push_back(std::move(entry));
  }
  env_store.push_back("HOME=" + home.string());
  // The program loads the module, which has thread-local storage, with
  // dlopen. This toolchain's sanitizer runtime sometimes misreads such
  // dynamic TLS blocks and then crashes in its exit-time leak scan; it is
  // told not to track them. Ignored by builds without AddressSanitizer.
  env_store.push_back("ASAN_OPTIONS=" + asan_options + "intercept_tls_get_addr=0");
  for (const auto& [name, value] : env) env_store.push_back(name + "=" + value);
  return env_store;
}

RunResult Run(const std::vector<std::string>& args, const std::string* input,
              const Environment& env) {
  fs::path dir = ScratchDir("run");
  fs::path in_file;
  if (input != nullptr) {
    in_file = dir / "stdin";
    WriteText(in_file, *input);
  }
  fs::path home = dir / "home";
  fs::create_directories(home);
  RunResult result;
  result.exit_code = RunChildProcess(TESSEL_PROGRAM, args, ChildEnvironment(home, env), in_file,
                                     dir / "stdout", dir / "stderr");
  result.out = ReadText(dir / "stdout");
  result.err = ReadText(dir / "stderr");
  return result;
}

}  // namespace

RunResult RunTessel(const std::vector<std::string>& args, const Environment& env) {
  return Run(args, nullptr, env);
}

RunResult RunTesselWithInput(const std::vector<std::string>& args, const std::string& input,
                             const Environment& env) {
  return Run(args, &input, env);
}

#if !defined(_WIN32)
RunResult RunTesselOnTerminal(const std::vector<std::string>& args, const Environment& env) {
  fs::path dir = ScratchDir("run");
  fs::path home = dir / "home";
  fs::create_directories(home);
  RunResult result;
  std::string shown;
  result.exit_code =
      RunChildOnTerminal(TESSEL_PROGRAM, args, ChildEnvironment(home, env), dir / "stderr", shown);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (!(shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) result.out += shown[i];
  }
  result.err = ReadText(dir / "stderr");
  return result;
}
#endif

}  // namespace tessel::e2e
