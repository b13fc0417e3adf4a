// The configuration load status: each outcome from what is at the file's
// place and what the content read from it holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "nimbo/vrk_xml.h"
#include "nimbo/zy_fs.h"
#include "platform_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using nimbo::control::ConfigFileType;
using nimbo::control::ConfigLoad;
using nimbo::control::ConfigLoadOutcome;
using nimbo::control::ConfigLoadStatus;
using platform_test::Ref;

constexpr const wchar_t* kConfig = L"platformmisc:NimboApp\\MetaAppConfig.xml";

class ConfigLoadStatusTest : public platform_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform_ = root_ / "platform";
    fs::create_directories(platform_ / "NimboApp");
    ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", platform_.string()));
  }

  // Opens the configuration file as the loader does and, when `read` says
  // so, reads it whole and has the XML library parse the content.
  static void Open(bool read = true, const wchar_t* alias_path = kConfig) {
    Ref<IZyFile> file;
    FS::CreateFileW(alias_path, 0, file.Out());
    if (!file || !read) return;
    Ref<IZyBuffer> buffer;
    EXPECT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
    Parse(buffer.get());
  }

  static void Parse(IZyBuffer* buffer, int flags = VRK_XML_UTF8) {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    buffer->GetBuffer(&bytes);
    buffer->GetLength(&length);
    HVRKXMLPARSER parser = vrkCreateXMLParser();
    ASSERT_NE(parser, nullptr);
    vrkParserXMLBuffer(parser, bytes, length, flags);
    vrkDeleteXMLParser(parser);
  }

  // Opens and reads a file without parsing it; the buffer is the caller's.
  static void Read(const wchar_t* alias_path, Ref<IZyBuffer>& buffer) {
    Ref<IZyFile> file;
    FS::CreateFileW(alias_path, 0, file.Out());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
  }

  fs::path File() const { return platform_ / "NimboApp" / "MetaAppConfig.xml"; }
  void Write(const std::string& content) {
    WriteFile("platform/NimboApp/MetaAppConfig.xml", content);
  }

  fs::path platform_;
};

TEST_F(ConfigLoadStatusTest, NothingOpenedYetOrSinceTheReset) {
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kNotOpened);
  EXPECT_EQ(ConfigLoad().alias_path, "");
  Write("<Root/>");
  Open(true, L"platformmisc:NimboApp\\Other.xml");  // another file tells nothing
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kNotOpened);
  Open();
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kLoaded);
  nimbo::control::ResetUtil();
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kNotOpened);
}

TEST_F(ConfigLoadStatusTest, NotFoundWithTheAliasUnsetOrNothingThere) {
  Open();
  ConfigLoadStatus status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kNotFound);
  EXPECT_EQ(status.alias_path, "platformmisc:NimboApp\\MetaAppConfig.xml");
  EXPECT_EQ(fs::path(status.resolved_path), File());
  EXPECT_EQ(status.file_type, ConfigFileType::kNone);

  ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", ""));
  Open();
  status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kNotFound);
  EXPECT_EQ(status.resolved_path, "");
}

TEST_F(ConfigLoadStatusTest, SomethingThereThatIsNoRegularFileIsNamed) {
  struct Case {
    ConfigFileType type;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {ConfigFileType::kDirectory, [](const fs::path& file) { fs::create_directories(file); }},
#ifndef _WIN32
      {ConfigFileType::kFifo,
       [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {ConfigFileType::kSymlinkLoop,
       [](const fs::path& file) { fs::create_symlink(file.filename(), file); }},
#endif
  };
  for (const Case& c : cases) {
    fs::remove_all(File());
    c.make(File());
    Open();
    const ConfigLoadStatus status = ConfigLoad();
    EXPECT_EQ(status.outcome, ConfigLoadOutcome::kNotRegularFile);
    EXPECT_EQ(status.file_type, c.type);
    EXPECT_EQ(fs::path(status.resolved_path), File());
  }
}

TEST_F(ConfigLoadStatusTest, AFileOpenedButNotReadWholeIsUnreadable) {
  Write("<Root/>");
  Open(/*read=*/false);
  const ConfigLoadStatus status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kUnreadable);
  EXPECT_EQ(status.file_type, ConfigFileType::kRegular);
}

// A file longer than the platform reads is refused before any of it is
// read (here it is sparse, and reading it would take seconds and 4 GiB), and
// the status says why.
TEST_F(ConfigLoadStatusTest, AFileLongerThanThePlatformReadsIsRefusedUnread) {
  Write("<Root/>");
  fs::resize_file(File(), nimbo::control::kMaxConfigFileBytes + 1);
  {
    Ref<IZyFile> file;
    FS::CreateFileW(kConfig, 0, file.Out());
    ASSERT_TRUE(file);
    Ref<IZyBuffer> buffer;
    EXPECT_EQ(file->ReadAll(buffer.Out()), ZY_E_FAIL);
    EXPECT_FALSE(buffer);
  }
  const ConfigLoadStatus status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kUnreadable);
  EXPECT_EQ(status.message, "longer than 4294967295 bytes, the most the platform reads");
  EXPECT_EQ(status.message, nimbo::control::ConfigFileTooLong());
  fs::remove(File());
}

// `lines` lines of about 80 bytes, one element each.
std::string LinesOfTags(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += "  <Item id=\"" + std::to_string(i) + "\" des=\"" + std::string(50, 'd') + "\"/>\n";
  }
  return text;
}

TEST_F(ConfigLoadStatusTest, MalformedContentGivesWhereAndWhy) {
  struct Case {
    const char* name;
    std::string content;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {
      {"unclosed", "<Root>\n  <Group><Key>", 2, 15},
      {"mismatch after LF", "<Root>\n<A></B>", 2, 6},
      {"mismatch after CR LF", "<Root>\r\n<A></B>", 2, 6},
      {"mismatch after CR only", "<Root>\r\r<A></B>", 3, 6},
      {"characters, not bytes", "<Root>\n<A t=\"\xC3\xA9\xC3\xA9\"></B>", 2, 13},
      // At the offending character, where tessel check puts its caret, not
      // past it where the parser stopped.
      {"a bare ampersand", "<Root>\n<A t=\"\xC3\xA9 & b\"/></Root>", 2, 9},
      {"an undefined entity", "<Root>\n<A t=\"\xC3\xA9&eacute;\"/></Root>", 2, 8},
      {"megabytes in", "<Root>\n" + LinesOfTags(40'000) + "<A></B>", 40'002, 6},
  };
  for (const Case& c : cases) {
    Write(c.content);
    Open();
    const ConfigLoadStatus status = ConfigLoad();
    EXPECT_EQ(status.outcome, ConfigLoadOutcome::kMalformed) << c.name;
    EXPECT_FALSE(status.message.empty()) << c.name;
#ifndef _WIN32  // the Windows system parser places its errors near the place, its own way
    EXPECT_EQ(status.line, c.line) << c.name;
    EXPECT_EQ(status.column, c.column) << c.name;
#endif
  }
  Write("");
  Open();
  const ConfigLoadStatus empty = ConfigLoad();
  EXPECT_EQ(empty.outcome, ConfigLoadOutcome::kMalformed);
  EXPECT_EQ(empty.line, 0u);
  EXPECT_EQ(empty.message, "the file is empty");
}

TEST_F(ConfigLoadStatusTest, LoadedCountsTheItemsThreeLevelsDown) {
  Write(
      "<Root><G><K><Item><App/><MetaList><A/></MetaList></Item><Item/></K><K2><Item/></K2></G>"
      "<Empty/><G2><K3/></G2></Root>");
  Open();
  const ConfigLoadStatus status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kLoaded);
  EXPECT_EQ(status.items, 3u);
  EXPECT_EQ(status.file_type, ConfigFileType::kRegular);
  EXPECT_EQ(status.message, "");
}

// The status tells what the module was given: the content read, not the file
// as it is later, and the last open of the configuration file.
TEST_F(ConfigLoadStatusTest, DescribesTheContentReadAtTheLastOpen) {
  Write("<Root><G><K><I/></K></G>");
  Open();
  Write("<Root><G><K><I/><I/></K></G></Root>");
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kMalformed);
  Open();
  EXPECT_EQ(ConfigLoad().items, 2u);
  fs::remove(File());
  Open();
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kNotFound);
}

// Only a parse of the very buffer the configuration was read into tells its
// status: not a parse of other bytes, and not one of bytes that a freed
// buffer's address came to hold.
TEST_F(ConfigLoadStatusTest, OnlyTheParseOfTheConfigurationsBufferCounts) {
  Write("<Root><G><K><I/></K></G>");  // malformed
  WriteFile("platform/NimboApp/Other.xml", "<Root><G><K><I/></K></G></Root>");
  {
    Ref<IZyBuffer> config;
    Read(kConfig, config);
    EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kUnreadable);  // read, not yet parsed
    Ref<IZyBuffer> other;
    Read(L"platformmisc:NimboApp\\Other.xml", other);
    Parse(other.get());
    EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kUnreadable);
    Parse(config.get());
    EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kMalformed);
  }
  // Freed before its parse: content of the same length read next, likely
  // at the same address, is another file's.
  Write("<Root><G><K><I/></K></G></Root>");
  {
    Ref<IZyBuffer> config;
    Read(kConfig, config);
  }
  Ref<IZyBuffer> other;
  Read(L"platformmisc:NimboApp\\Other.xml", other);
  Parse(other.get());
  EXPECT_EQ(ConfigLoad().outcome, ConfigLoadOutcome::kUnreadable);
}

// The parse's own reading of the content places its failure: a text the
// parser converted from another encoding is placed in its characters.
TEST_F(ConfigLoadStatusTest, AConvertedTextIsPlacedInItsCharacters) {
  const std::string utf8 = "<Root>\n<A t=\"\xC3\xA9\"></B>";
  std::string utf16 = "\xFF\xFE";  // UTF-16LE with its byte order mark
  for (const char c : utf8) {
    // U+00E9 as one unit; every other character here is ASCII.
    if (c == '\xC3') continue;
    utf16 += c == '\xA9' ? '\xE9' : c;
    utf16 += '\0';
  }
  Write(utf16);
  Ref<IZyBuffer> config;
  Read(kConfig, config);
  Parse(config.get(), VRK_XML_DETECT);
  const ConfigLoadStatus status = ConfigLoad();
  EXPECT_EQ(status.outcome, ConfigLoadOutcome::kMalformed);
#ifndef _WIN32
  EXPECT_EQ(status.line, 2u);
  EXPECT_EQ(status.column, 12u);  // the end tag's name, as in UTF-8
#endif
}

}  // namespace
