// `tessel check FILE` beside `xmllint --noout FILE` (its peer: a
// well-formedness check through a tree) and `xmllint --noout --stream FILE`
// (the floor: the same parser with no tree) on the generated configuration
// files of 10,000, 100,000 and 1,000,000 items. Each row gives the median
// wall time of each program and check's ratio to xmllint's, and the median
// peak resident memory of check and of xmllint against the file's size;
// `above` is check's above its floor (`tessel check` of a one-item file:
// the program, its libraries and its start) against the file's size. The
// programs run in turn, RUNS times each, every one a process of its own;
// pin the run to one core:
//
//   taskset -c 2 build/bin/check_vs_xmllint [RUNS] [ITEMS...]
//
// TESSEL_CLI names another build's `tessel` to measure instead.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generated_config.h"

extern char** environ;

namespace {

struct Run {
  double seconds = 0;
  double peak_mb = 0;
  int status = 0;
};

// One run of `argv`, its output to the null device.
Run Measure(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Run run;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    run.status = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  rusage usage{};
  wait4(pid, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10'000, 100'000, 1'000'000};

  const char* cli = std::getenv("TESSEL_CLI");
  const std::string tessel = cli != nullptr ? cli : TESSEL_CLI_PATH;
  std::vector<double> floors;
  const std::filesystem::path one_item =
      tessel::bench::GeneratedConfigFolder(1) / "NimboApp" / "MetaAppConfig.xml";
  for (int r = 0; r < runs; ++r)
    floors.push_back(Measure({tessel, "check", one_item.string()}).peak_mb);
  const double floor_mb = Median(floors);
  std::printf("check's floor: %.1f MB\n", floor_mb);
  std::printf("%9s %8s | %9s %9s %9s %9s | %8s %7s %7s %10s %7s\n", "items", "file_MB", "stream_s",
              "xmllint_s", "check_s", "x_xmllint", "check_MB", "x_file", "above", "xmllint_MB",
              "x_file");
  for (const int items : sizes) {
    const std::filesystem::path file =
        tessel::bench::GeneratedConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml";
    const double file_mb =
        static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    const std::vector<std::vector<std::string>> programs = {
        {"xmllint", "--noout", "--stream", file.string()},
        {"xmllint", "--noout", file.string()},
        {tessel, "check", file.string()}};
    std::vector<std::vector<double>> seconds(programs.size()), peaks(programs.size());
    for (int r = 0; r < runs; ++r) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        const Run run = Measure(programs[p]);
        // xmllint exits 0 on a well-formed file; check exits 0, or 1 for
        // the generated file's warnings with --strict only.
        if (run.status != 0) {
          std::fprintf(stderr, "check_vs_xmllint: %s failed on %s\n", programs[p][0].c_str(),
                       file.string().c_str());
          return 1;
        }
        seconds[p].push_back(run.seconds);
        peaks[p].push_back(run.peak_mb);
      }
    }
    const double stream = Median(seconds[0]);
    const double xmllint = Median(seconds[1]);
    const double check = Median(seconds[2]);
    const double check_mb = Median(peaks[2]);
    const double xmllint_mb = Median(peaks[1]);
    std::printf("%9d %8.1f | %9.3f %9.3f %9.3f %9.2f | %8.1f %7.2f %7.2f %10.1f %7.2f\n", items,
                file_mb, stream, xmllint, check, check / xmllint, check_mb, check_mb / file_mb,
                (check_mb - floor_mb) / file_mb, xmllint_mb, xmllint_mb / file_mb);
  }
  return 0;
}
