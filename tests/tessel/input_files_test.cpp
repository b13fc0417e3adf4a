#include "cli/input_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "cli/host_inputs.h"
#include "support/scratch_folder.h"

namespace tessel::cli {
namespace {

// Up to the bound is read whole; one byte more is refused with the bound
// named, standard input being named as such.
TEST(InputFilesTest, ReadBoundedStopsPastTheLimit) {
  std::istringstream exact(std::string(70000, 'x'));
  EXPECT_EQ(ReadBounded(exact, "f.json", 70000).size(), 70000u);
  std::istringstream over(std::string(70001, 'x'));
  try {
    ReadBounded(over, "-", 70000);
    FAIL() << "read past the limit";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "cannot read standard input: longer than 70000 bytes, the most tessel reads");
  }
  std::istringstream empty("");
  EXPECT_EQ(ReadBounded(empty, "-", 0), "");
}

// A file past the bound is refused before it is read, with the reason the
// caller gives; a configuration file in the words of the platform's note.
TEST(InputFilesTest, AFileOverTheLimitIsRefusedUnread) {
  const std::filesystem::path folder = tessel::testing::MakeScratchFolder("tessel-input-files");
  const std::filesystem::path file = folder / "over-the-limit";
  { std::ofstream(file, std::ios::binary) << std::string(11, 'x'); }
  const std::string name = file.string();
  EXPECT_EQ(ReadInputBytes(name, 11), std::string(11, 'x'));
  try {
    ReadInputBytes(name, 10);
    FAIL() << "read past the limit";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read " + name + ": longer than 10 bytes, the most tessel reads");
  }
  // Sparse: reading it would take seconds and 4 GiB.
  std::filesystem::resize_file(file, std::uintmax_t{kMaxConfigBytes} + 1);
  try {
    ReadInputBytes(name, kMaxConfigBytes, "the reason");
    FAIL() << "read past the limit";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + name + ": the reason");
  }
  std::filesystem::remove_all(folder);
}

// A source that opens but fails when read: the read error is reported as
// such, never taken for an empty or a short text.
class FailingSource : public std::streambuf {
 protected:
  int_type underflow() override { throw std::runtime_error("input/output error"); }
};

TEST(InputFilesTest, AFailedReadIsAnError) {
  FailingSource source;
  std::istream in(&source);
  try {
    ReadBounded(in, "f.json", kMaxInputBytes);
    FAIL() << "a failed read passed for a text";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), "cannot read f.json");
  }
#if defined(__linux__)
  // A regular file that opens, whose first read fails (nothing is mapped at
  // address 0). Only ever read.
  EXPECT_THROW(
      {
        try {
          ReadInputBytes("/proc/self/mem");
        } catch (const InputError& e) {
          EXPECT_STREQ(e.what(), "cannot read /proc/self/mem");
          throw;
        }
      },
      InputError);
#endif
}

}  // namespace
}  // namespace tessel::cli
