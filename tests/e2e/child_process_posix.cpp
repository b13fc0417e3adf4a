/*
 * Starts a program with a given argument list and environment, feeds it a file or /dev/null, and
 * hands its end back as one int. Arguments turns the strings into the null-terminated pointer
 * arrays that both ways of starting need, and Wait collects the child at the end of both.
 * RunChildProcess sends the output to files through posix_spawn, while RunChildOnTerminal forks
 * onto a pseudo-terminal and reads it to its end before waiting.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "child_process.h"

extern char** environ;

namespace tessel::e2e {

namespace {

struct Arguments {
  Arguments(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env)
      : arg_store{program.string()}, env_store(env) {
    arg_store.insert(arg_store.end(), args.begin(), args.end());
    // The pointers are taken once the store is complete, since a growing vector moves its strings
    // and would leave argv dangling. They point into this object, so it has to outlive the start
    // of the child.
    for (std::string& a : arg_store) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  std::vector<std::string> arg_store;
  std::vector<std::string> env_store;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // An exit with 2 gives 2; an end by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
  return entries;
}

int RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::filesystem::path& in_file,
                    const std::filesystem::path& out_file, const std::filesystem::path& err_file) {
  Arguments a(program, args, env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_file.empty() ? "/dev/null" : in_file.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  // The path is used as it stands, with no search through PATH. The result is an error number, not
  // -1 with errno.
  int spawned = posix_spawn(&pid, a.argv[0], &actions, nullptr, a.argv.data(), a.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + a.arg_store[0]);
  return Wait(pid);
}

int RunChildOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::filesystem::path& err_file,
                       std::string& terminal_output) {
  Arguments a(program, args, env);
  int terminal = -1;
  // forkpty makes the terminal the child's input, output and errors; the
  // child then puts its input and errors back where the test wants them.
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("cannot open a pseudo-terminal");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and buffered output the child inherited from the test. The
    // parent sees 126 for a failed redirection and 127 for a failed execve, as exit codes and not
    // as exceptions.
    if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) _exit(126);
    execve(a.argv[0], a.argv.data(), a.envp.data());
    _exit(127);
  }
  terminal_output.clear();
  char chunk[4096];
  // Reading comes before Wait: a child that fills the terminal's buffer blocks until somebody
  // reads, so waiting first could hang both.
  for (;;) {
    ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got > 0) {
      terminal_output.append(chunk, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the child closed its side
    }
  }
  close(terminal);
  return Wait(pid);
}

}  // namespace tessel::e2e
