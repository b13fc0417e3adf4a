// Shared pieces of the platform tests: a fixture with a clean platform and a
// temporary folder of its own, and a holder that releases platform objects.

#ifndef TESSEL_TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H_
#define TESSEL_TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "nimbo/zy_string.h"
#include "nimbo_control/control.h"
#include "support/scratch_folder.h"

namespace platform_test {

inline std::wstring Wide(const CZyStringW& text) {
  return std::wstring(text.GetString(), text.GetLength());
}

// Holds one reference to a platform object and releases it at the end.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (object_ != nullptr) object_->Release();
    object_ = nullptr;
  }
  T** Out() { return &object_; }
  void** OutVoid() { return reinterpret_cast<void**>(&object_); }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// Every test starts and ends with a platform in its start state, and checks
// that it released every platform object it obtained.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbo::control::Reset();
    live_at_start_ = nimbo::control::LiveObjectCount();
    root_ = tessel::testing::MakeScratchFolder("tessel-platform");
  }

  void TearDown() override {
    EXPECT_EQ(nimbo::control::LiveObjectCount(), live_at_start_) << "platform objects not released";
    nimbo::control::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Writes a file below the temporary folder, making its folders.
  std::filesystem::path WriteFile(const std::filesystem::path& relative, std::string_view content) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
  }

  std::filesystem::path root_;

 private:
  std::size_t live_at_start_ = 0;
};

}  // namespace platform_test

#endif  // TESSEL_TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H_
