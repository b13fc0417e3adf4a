#include "tessel_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tessel::e2e {

namespace fs = std::filesystem;

namespace {

// One scratch root per test process, removed when the process ends.
struct ScratchRoot {
  ScratchRoot() {
    std::string pattern = (fs::temp_directory_path() / "tessel-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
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

fs::path FixturePath(const std::string& relative) {
  return fs::path(TESSEL_E2E_FIXTURES) / relative;
}

fs::path ExamplePlatformDir() {
  return TESSEL_EXAMPLE_PLATFORM;
}

RunResult RunTessel(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  fs::path dir = ScratchDir("run");
  fs::path outFile = dir / "stdout";
  fs::path errFile = dir / "stderr";
  fs::path home = dir / "home";
  fs::create_directories(home);

  std::vector<std::string> argStore = {TESSEL_PROGRAM};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  std::string asanOptions;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
        entry.rfind("TESSEL_MODULE=", 0) == 0) {
      continue;
    }
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
      asanOptions = entry.substr(13) + ":";
      continue;
    }
    envStore.push_back(entry);
  }
  envStore.push_back("HOME=" + home.string());
  // The program loads the module, which has thread-local storage, with
  // dlopen. This toolchain's sanitizer runtime sometimes misreads such
  // dynamic TLS blocks and then crashes in its exit-time leak scan; it is
  // told not to track them. Ignored by builds without AddressSanitizer.
  envStore.push_back("ASAN_OPTIONS=" + asanOptions + "intercept_tls_get_addr=0");
  for (const auto& [name, value] : env) envStore.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argStore[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(outFile);
  result.err = ReadText(errFile);
  return result;
}

}  // namespace tessel::e2e
