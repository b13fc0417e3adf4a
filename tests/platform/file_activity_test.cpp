// The read-back of file opens: what was asked for, what it named, whether a
// file was there and whether its content was read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nimbo/zy_fs.h"
#include "platform_test_support.h"

namespace {

using nimbo::control::FileActivities;
using nimbo::control::FileActivity;
using platform_test::Ref;

// Drives FS::CreateFileW through alias paths and compares the entries that FileActivities hands
// back. The fixture binds "platformmisc:" to a new folder below root_, Open makes one open and at
// most one read, and ExpectActivity checks one entry. An open adds the entry, and a later ReadAll
// on the file object sets its read flag, so two tests keep a file object longer than its entry
// lasts. The log belongs to the platform and not to a test, so the exact sizes expected here
// depend on the reset in the base SetUp.
class FileActivityLog : public platform_test::PlatformTest {
 protected:
  void SetUp() override {
    // Must come first: it creates root_, and with an empty root_ the folder below would land in
    // the current directory.
    PlatformTest::SetUp();
    platform_ = root_ / "platform";
    std::filesystem::create_directories(platform_);
    ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", platform_.string()));
  }

  // Opens the alias path and, when a file object comes back and `read` says
  // so, reads it whole.
  static void Open(const wchar_t* alias_path, bool read) {
    // Released when Open returns, so TearDown finds no live object left over.
    Ref<IZyFile> file;
    // The result is ignored because several callers pass paths that cannot open; the log entry is
    // what they check.
    FS::CreateFileW(alias_path, 0, file.Out());
    // Missing files and folders end here even with read set to true, so their entries stay unread.
    if (!file || !read) return;
    Ref<IZyBuffer> buffer;
    EXPECT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
  }

  std::string Native(const char* relative) const {
    // Gives the separators the platform prefers, since the resolved path is compared as text.
    return (platform_ / std::filesystem::path(relative).make_preferred()).string();
  }

  std::filesystem::path platform_;
};

void ExpectActivity(const FileActivity& got, const std::string& alias, const std::string& resolved,
                    bool existed, bool read) {
  EXPECT_EQ(got.alias_path, alias);
  EXPECT_EQ(got.resolved_path, resolved);
  EXPECT_EQ(got.existed, existed) << alias;
  EXPECT_EQ(got.read, read) << alias;
}

TEST_F(FileActivityLog, EachOpenIsListedInOrderWithWhatCameOfIt) {
  WriteFile("platform/NimboApp/MetaAppConfig.xml", "<Root/>");
  std::filesystem::create_directories(platform_ / "NimboApp" / "folder");
  Open(L"platformmisc:NimboApp\\MetaAppConfig.xml", true);
  Open(L"platformmisc:NimboApp\\MetaAppConfig.xml", false);
  Open(L"platformmisc:NimboApp\\Missing.xml", true);
  Open(L"platformmisc:NimboApp\\folder", true);

  const std::vector<FileActivity> log = FileActivities();
  // The same path opened twice gives two entries, in the order of the opens: log[0] was read,
  // log[1] was not.
  ASSERT_EQ(log.size(), 4u);
  ExpectActivity(log[0], "platformmisc:NimboApp\\MetaAppConfig.xml",
                 Native("NimboApp/MetaAppConfig.xml"), true, true);
  ExpectActivity(log[1], "platformmisc:NimboApp\\MetaAppConfig.xml",
                 Native("NimboApp/MetaAppConfig.xml"), true, false);
  ExpectActivity(log[2], "platformmisc:NimboApp\\Missing.xml", Native("NimboApp/Missing.xml"),
                 false, false);
  // A folder resolves to a path but does not count as an existing file.
  ExpectActivity(log[3], "platformmisc:NimboApp\\folder", Native("NimboApp/folder"), false, false);
}

TEST_F(FileActivityLog, PathsThatNameNothingAreListedWithoutAFile) {
  Open(L"GlobalSysMisc:NimboApp\\MetaAppConfig.xml", true);  // alias without a folder
  Open(L"platformmisc:..\\secret", true);
  Open(L"unknown:file", true);
  Open(nullptr, true);
  // Unlike Missing.xml above, these paths do not even resolve, so resolved_path is empty; the null
  // path is listed with an empty alias.
  const std::vector<FileActivity> log = FileActivities();
  ASSERT_EQ(log.size(), 4u);
  ExpectActivity(log[0], "GlobalSysMisc:NimboApp\\MetaAppConfig.xml", "", false, false);
  ExpectActivity(log[1], "platformmisc:..\\secret", "", false, false);
  ExpectActivity(log[2], "unknown:file", "", false, false);
  ExpectActivity(log[3], "", "", false, false);
}

TEST_F(FileActivityLog, TextsOutsideAsciiAreUtf8) {
  // The literal is split after \x9F because the following e is a hex digit and would be read as
  // part of the escape.
  WriteFile(std::filesystem::u8path("platform/Gr\xC3\xBC\xC3\x9F"
                                    "e.xml"),
            "x");
  Open(L"platformmisc:Gr\u00FC\u00DFe.xml", true);
  const std::vector<FileActivity> log = FileActivities();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].alias_path,
            "platformmisc:Gr\xC3\xBC\xC3\x9F"
            "e.xml");
  EXPECT_TRUE(log[0].read);
}

TEST_F(FileActivityLog, AResetForgetsAndAFileOpenedBeforeItMarksNothingAfterIt) {
  WriteFile("platform/a.txt", "a");
  Ref<IZyFile> early;
  FS::CreateFileW(L"platformmisc:a.txt", 0, early.Out());
  ASSERT_TRUE(early);
  nimbo::control::ResetUtil();
  // The alias is bound again after the reset, so that the next open resolves.
  ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", platform_.string()));
  EXPECT_TRUE(FileActivities().empty());

  Open(L"platformmisc:a.txt", false);
  Ref<IZyBuffer> buffer;
  // The new entry has the same path as this older file, so marking by path alone would set the
  // wrong entry.
  EXPECT_EQ(early->ReadAll(buffer.Out()), ZY_OK);  // the file from before the reset
  const std::vector<FileActivity> log = FileActivities();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].read);
}

TEST_F(FileActivityLog, KeepsTheMostRecentOpensOnly) {
  WriteFile("platform/a.txt", "a");
  Ref<IZyFile> oldest;
  FS::CreateFileW(L"platformmisc:a.txt", 0, oldest.Out());
  ASSERT_TRUE(oldest);
  // With the open above this makes kActivityLogSize + 1 entries, one too many, so the a.txt entry
  // drops out. Only the last round opens "last", which shows where the log ends.
  for (std::size_t i = 0; i < nimbo::control::kActivityLogSize; ++i) {
    Open(i + 1 == nimbo::control::kActivityLogSize ? L"platformmisc:last" : L"platformmisc:b",
         false);
  }
  Ref<IZyBuffer> buffer;
  EXPECT_EQ(oldest->ReadAll(buffer.Out()), ZY_OK);  // its entry is gone: nothing is marked
  const std::vector<FileActivity> log = FileActivities();
  ASSERT_EQ(log.size(), nimbo::control::kActivityLogSize);
  EXPECT_EQ(log.front().alias_path, "platformmisc:b");
  EXPECT_EQ(log.back().alias_path, "platformmisc:last");
  for (const FileActivity& entry : log) EXPECT_FALSE(entry.read);
}

}  // namespace
