// A file read whole through the client's files, by alias: its exact bytes,
// nothing for a file that cannot be opened.

#include "host/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nimbo_control/control.h"
#include "support/scratch_folder.h"

namespace tessel::internal {
namespace {

namespace fs = std::filesystem;

// Checks whole-file reads by alias against real files on disk. SetUp points the alias
// platformmisc: at a scratch folder, Write puts bytes there directly, and the tests then open the
// same file by its alias path. Control state is reset on both sides of a test, and TearDown
// removes the folder.
class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbo::control::Reset();
    folder_ = testing::MakeScratchFolder("tessel-file-bytes");
    nimbo::control::SetAliasFolder("platformmisc:", folder_.string());
  }
  void TearDown() override {
    nimbo::control::Reset();
    fs::remove_all(folder_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  fs::path folder_;
};

TEST_F(FileBytesTest, ReadsEveryByteOfTheFile) {
  // The length 12 is explicit because a NUL follows the 8 characters of "<Config>"; without it the
  // string would end there.
  const std::string bytes = std::string("<Config>\0\xFF\r\n", 12) + std::string(100000, 'x');
  Write("a.xml", bytes);
  const FileBytes file("platformmisc:a.xml");
  ASSERT_TRUE(file.opened());
  ASSERT_EQ(file.size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), bytes);
}

TEST_F(FileBytesTest, AnEmptyFileOpensWithNoBytes) {
  Write("empty.xml", "");
  const FileBytes file("platformmisc:empty.xml");
  EXPECT_TRUE(file.opened());
  EXPECT_EQ(file.size(), 0u);
}

TEST_F(FileBytesTest, AFileThatCannotBeOpenedGivesNothing) {
  // In turn: a missing file, an alias with no file name after it, and an alias that SetUp never
  // set.
  for (const char* path : {"platformmisc:absent.xml", "platformmisc:", "nosuchalias:a.xml"}) {
    const FileBytes file(path);
    EXPECT_FALSE(file.opened()) << path;
    EXPECT_EQ(file.size(), 0u) << path;
  }
}

}  // namespace
}  // namespace tessel::internal
