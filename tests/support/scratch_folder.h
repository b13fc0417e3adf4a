// A folder of its own below the system's temporary folder, for one test.
// CTest runs the cases of one program as processes side by side, so a name
// drawn from the test's seed or fixture is shared: each call makes a fresh
// folder under a random name, retrying until no other process holds it.

#ifndef TESSEL_TESTS_SUPPORT_SCRATCH_FOLDER_H_
#define TESSEL_TESTS_SUPPORT_SCRATCH_FOLDER_H_

#include <filesystem>
#include <random>
#include <string>

namespace tessel::testing {

inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::filesystem::path folder;
  do {
    folder = base / (prefix + "-" + std::to_string(random()) + std::to_string(random()));
  } while (!std::filesystem::create_directory(folder));
  return folder;
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_SCRATCH_FOLDER_H_
