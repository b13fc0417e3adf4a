// Runs a piece of a test in a forked child, for checks that need a module
// whose state has not been created yet or whose configuration file has not
// been loaded yet: both happen once per process.

#ifndef TESSEL_TESTS_RELIABILITY_FRESH_PROCESS_H_
#define TESSEL_TESTS_RELIABILITY_FRESH_PROCESS_H_

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tessel::reliability {

// Failed checks of the running test so far (a child inherits its parent's).
inline int FailedParts() {
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) {
    if (result->GetTestPartResult(i).failed()) ++failed;
  }
  return failed;
}

// Forks; the child runs `body`, and exits through exit() (so that the
// module's unload runs and LeakSanitizer looks for leaks) with status 0
// when no check failed in it. Returns the child's exit status, or -1 when it
// did not exit normally. REQUIRES: the process has no other threads.
template <class Body>
int RunInFreshProcess(Body body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int before = FailedParts();
    body();
    std::exit(FailedParts() > before ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tessel::reliability

#endif  // TESSEL_TESTS_RELIABILITY_FRESH_PROCESS_H_
