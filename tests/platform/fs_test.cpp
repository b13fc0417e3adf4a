// Files and folders through the folder aliases, on a real temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "nimbo/zy_convert.h"
#include "nimbo/zy_fs.h"
#include "platform_test_support.h"

namespace {

using platform_test::Ref;
using platform_test::Wide;

// Runs FS against real files and folders, with "platformmisc:" and "GlobalSysMisc:" bound to two
// folders below root_. ReadThrough takes an alias path all the way to the file's bytes, and the
// other tests call FS directly to see its result codes and output pointers. The bindings are
// platform state that SetUp makes anew for each test, and some tests rebind an alias halfway.
// Paths that break the alias rules must yield no object, no folder and no plain path.
class FileSystem : public platform_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform_ = root_ / "platform";
    data_ = root_ / "data";
    std::filesystem::create_directories(platform_);
    ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", platform_.string()));
    // data_ is bound but not created, because binding does not need the folder to exist; the
    // folder tests start from that.
    ASSERT_TRUE(nimbo::control::SetAliasFolder("GlobalSysMisc:", data_.string()));
  }

  // The whole content of the file behind an alias path, or "<none>" when no
  // file object comes back.
  static std::string ReadThrough(const wchar_t* alias_path) {
    Ref<IZyFile> file;
    FS::CreateFileW(alias_path, 0, file.Out());
    // A marker of its own keeps a failed open apart from an empty file, which gives "".
    if (!file) return "<none>";
    Ref<IZyBuffer> buffer;
    EXPECT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
    // Closed before the bytes are fetched, so each caller also relies on the buffer outliving the
    // open file.
    EXPECT_EQ(file->Close(), ZY_OK);
    if (!buffer) return "<no buffer>";
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(buffer->GetBuffer(&bytes), ZY_OK);
    EXPECT_EQ(buffer->GetLength(&length), ZY_OK);
    // The length is passed explicitly because the content may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(bytes), length);
  }

  std::filesystem::path platform_;
  std::filesystem::path data_;
};

TEST_F(FileSystem, AnAliasPathWithBackslashesOpensTheRightFile) {
  WriteFile("platform/NimboApp/MetaAppConfig.xml", "<Root/>");
  // Has the same file name one level up, so losing the folder part of the path shows as wrong
  // content and not just as a failed open.
  WriteFile("platform/MetaAppConfig.xml", "wrong file");
  EXPECT_EQ(ReadThrough(L"platformmisc:NimboApp\\MetaAppConfig.xml"), "<Root/>");
  EXPECT_EQ(ReadThrough(L"platformmisc:NimboApp/MetaAppConfig.xml"), "<Root/>");
  // A leading backslash, doubled backslashes and a "." segment do not change which file is named.
  EXPECT_EQ(ReadThrough(L"platformmisc:\\NimboApp\\\\.\\MetaAppConfig.xml"), "<Root/>");
}

TEST_F(FileSystem, EachAliasReadsItsOwnFolder) {
  WriteFile("platform/a.txt", "platform");
  WriteFile("data/a.txt", "data");
  EXPECT_EQ(ReadThrough(L"platformmisc:a.txt"), "platform");
  EXPECT_EQ(ReadThrough(L"GlobalSysMisc:a.txt"), "data");
}

TEST_F(FileSystem, ContentIsReadWholeAndByteForByte) {
  std::string content(100000, '\0');
  // Seven is odd, so the low byte runs through all 256 values before repeating, including zero and
  // the line-end bytes that a text-mode read could alter.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteFile("platform/blob.bin", content);
  EXPECT_EQ(ReadThrough(L"platformmisc:blob.bin"), content);
  WriteFile("platform/empty.txt", "");
  EXPECT_EQ(ReadThrough(L"platformmisc:empty.txt"), "");
}

TEST_F(FileSystem, NonASCIINamesAreFound) {
  WriteFile(std::filesystem::path(u8"platform/Gr\u00FC\u00DFe/\u20AC.txt"), "euro");
  // The name arrives as UTF-8 and is widened here, while the file above was created from a u8
  // literal; both must lead to the same name on disk. The literal is split because e would extend
  // the \x9F escape.
  const CZyStringW path = Util::Convert::Utf8ToWS(
      "platformmisc:Gr\xC3\xBC\xC3\x9F"
      "e\\\xE2\x82\xAC.txt",
      -1);
  EXPECT_EQ(ReadThrough(path), "euro");
}

TEST_F(FileSystem, PathsThatNameNothingOpenNothing) {
  WriteFile("platform/NimboApp/MetaAppConfig.xml", "<Root/>");
  // Lies directly in root_, one level above the alias folder, so the first ".." path below would
  // reach it if it were followed.
  WriteFile("secret.txt", "outside");
  const wchar_t* const paths[] = {
      L"platformmisc:NimboApp\\Missing.xml",        // no such file
      L"platformmisc:NimboApp",                     // a folder, not a file
      L"PlatformMisc:NimboApp\\MetaAppConfig.xml",  // aliases match case included
      L"othermisc:NimboApp\\MetaAppConfig.xml",     // unknown alias
      L"NimboApp\\MetaAppConfig.xml",               // no alias
      L"platformmisc:..\\secret.txt",               // would leave the folder
      L"platformmisc:NimboApp\\..\\..\\secret.txt",
      L"platformmisc:NimboApp/../MetaAppConfig.xml",  // any ".." segment is refused
      L"",
  };
  for (const wchar_t* path : paths) {
    // Reset to null for each path, so the check below shows that a failed open hands back no
    // object.
    IZyFile* file = nullptr;
    EXPECT_NE(FS::CreateFileW(path, 0, &file), ZY_OK) << Wide(path);
    EXPECT_EQ(file, nullptr) << Wide(path);
  }
  IZyFile* file = nullptr;
  EXPECT_EQ(FS::CreateFileW(nullptr, 0, &file), ZY_E_NOTFOUND);
  EXPECT_EQ(file, nullptr);
  // A missing output pointer is reported as such even though the path names an existing file.
  EXPECT_EQ(FS::CreateFileW(L"platformmisc:NimboApp\\MetaAppConfig.xml", 0, nullptr), ZY_E_POINTER);
}

TEST_F(FileSystem, AnAliasWithoutAFolderOpensNothing) {
  WriteFile("platform/a.txt", "platform");
  // An empty folder is accepted and unbinds the alias, whereas a name that is not a known alias is
  // refused with false below.
  ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", ""));
  EXPECT_EQ(ReadThrough(L"platformmisc:a.txt"), "<none>");
  EXPECT_EQ(FS::ConvertToPureFile(L"platformmisc:a.txt").GetLength(), 0u);
  EXPECT_FALSE(nimbo::control::SetAliasFolder("othermisc:", platform_.string()));
}

TEST_F(FileSystem, OnlyReadingIsOffered) {
  WriteFile("platform/a.txt", "x");
  IZyFile* file = nullptr;
  // The file exists, so it is the second argument, 0 in the other tests, that gets the call
  // refused.
  EXPECT_EQ(FS::CreateFileW(L"platformmisc:a.txt", 1, &file), ZY_E_INVALIDARG);
  EXPECT_EQ(file, nullptr);
}

TEST_F(FileSystem, AClosedFileReadsNothingButItsBufferStaysValid) {
  WriteFile("platform/a.txt", "content");
  Ref<IZyFile> file;
  ASSERT_EQ(FS::CreateFileW(L"platformmisc:a.txt", 0, file.Out()), ZY_OK);
  Ref<IZyBuffer> buffer;
  ASSERT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
  ASSERT_EQ(file->Close(), ZY_OK);
  IZyBuffer* again = nullptr;
  // Closing ends reading through the file object, but the buffer obtained earlier keeps its
  // content.
  EXPECT_EQ(file->ReadAll(&again), ZY_E_FAIL);
  EXPECT_EQ(again, nullptr);
  const std::uint8_t* bytes = nullptr;
  ASSERT_EQ(buffer->GetBuffer(&bytes), ZY_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 7), "content");
}

TEST_F(FileSystem, InterfacesAreQueriedWithTheirOwnReferences) {
  WriteFile("platform/a.txt", "x");
  Ref<IZyFile> file;
  ASSERT_EQ(FS::CreateFileW(L"platformmisc:a.txt", 0, file.Out()), ZY_OK);
  // QueryInterface adds a reference, which this Ref releases separately from the one held by file;
  // the live count in TearDown would show a missing release.
  Ref<IZyUnknown> unknown;
  EXPECT_EQ(file->QueryInterface(IID_IZyUnknown, unknown.OutVoid()), ZY_OK);
  EXPECT_NE(unknown.get(), nullptr);
  void* other = nullptr;
  EXPECT_EQ(file->QueryInterface(IID_IZyBuffer, &other), ZY_E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

TEST_F(FileSystem, FoldersAreMadeWithTheirParentsAndConvertToPlainPaths) {
  const wchar_t* storage = L"GlobalSysMisc:NimboApp\\";
  EXPECT_EQ(FS::IsDirectoryExist(storage), 0);  // the data folder itself does not exist yet
  // Creates both data and NimboApp, since neither exists yet.
  EXPECT_NE(FS::CreateDirectoryW(storage), 0);
  EXPECT_NE(FS::IsDirectoryExist(storage), 0);
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "NimboApp"));
  // An existing folder counts as success, so callers need not check for it first.
  EXPECT_NE(FS::CreateDirectoryW(storage), 0);  // already there

  // The trailing backslash of the alias path survives as the native separator, so a file name can
  // be appended directly.
  const std::wstring expected = std::filesystem::absolute(data_ / "NimboApp").wstring() +
                                static_cast<wchar_t>(std::filesystem::path::preferred_separator);
  EXPECT_EQ(Wide(FS::ConvertToPureFile(storage)), expected);
  // x.db does not exist; converting a path does not require the file.
  EXPECT_EQ(Wide(FS::ConvertToPureFile(L"GlobalSysMisc:NimboApp\\x.db")),
            std::filesystem::absolute(data_ / "NimboApp" / "x.db").wstring());
}

TEST_F(FileSystem, FolderOperationsRefusePathsThatNameNothing) {
  WriteFile("platform/file.txt", "x");
  EXPECT_EQ(FS::IsDirectoryExist(L"platformmisc:file.txt"), 0);
  EXPECT_EQ(FS::CreateDirectoryW(L"GlobalSysMisc:..\\escaped"), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "escaped"));
  EXPECT_EQ(FS::CreateDirectoryW(L"NimboApp\\"), 0);
  // Refusal shows as an empty text, as the function returns no result code.
  EXPECT_EQ(FS::ConvertToPureFile(L"GlobalSysMisc:..\\x").GetLength(), 0u);
  EXPECT_EQ(FS::ConvertToPureFile(nullptr).GetLength(), 0u);
}

TEST_F(FileSystem, ARelativeFolderIsTakenFromTheCurrentFolder) {
  ASSERT_TRUE(nimbo::control::SetAliasFolder("GlobalSysMisc:", "relative/data"));
  const std::filesystem::path expected = std::filesystem::current_path() / "relative" / "data";
  // The relative folder is reported back as an absolute path, and nothing has to exist there.
  EXPECT_EQ(nimbo::control::AliasFolder("GlobalSysMisc:"), expected.string());
  EXPECT_EQ(Wide(FS::ConvertToPureFile(L"GlobalSysMisc:x")), (expected / "x").wstring());
}

}  // namespace
