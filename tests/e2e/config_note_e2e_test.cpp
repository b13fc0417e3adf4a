// The note on standard error when xnTesselInit found no configuration to
// load, and the version flag. The note never changes standard output or the
// exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tessel/version.h"
#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

// One row of the parametrised test below: its config becomes a file on disk, and its note becomes
// the expected line on standard error once the placeholders FILE and MESSAGE are dealt with.
struct NoteCase {
  const char* name;
  // An empty string and nullopt are different cases. The test asks only whether a value is
  // present, so "" writes a file of no bytes while nullopt writes nothing.
  std::optional<std::string> config;  // the file's content; nullopt: no file
  // The scratch folder's path is known only while the test runs, so the table holds the word FILE
  // and WithFile puts the path in later.
  std::string note;                   // after "tessel: note: ", with FILE for the file's path
};

void PrintTo(const NoteCase& c, std::ostream* os) {
  *os << c.name;
}

// Where the malformed case goes wrong: an element left open, which every
// build places at the end of the text, whatever place its parser reports.
constexpr const char* kMalformedWhere = "line 2, column 15: ";

class ConfigNoteCase : public ::testing::TestWithParam<NoteCase> {};

// Only the first FILE is replaced, and a text without it comes back unchanged. The text is taken
// by value because it is edited in place.
std::string WithFile(std::string text, const std::string& file) {
  const std::size_t at = text.find("FILE");
  if (at != std::string::npos) text.replace(at, 4, file);
  return text;
}

// The parser's own message stands where MESSAGE is; the rest must match.
void ExpectNote(const std::string& err, const std::string& expected) {
  const std::size_t at = expected.find("MESSAGE");
  if (at == std::string::npos) {
    EXPECT_EQ(err, expected);
    return;
  }
  const std::string before = expected.substr(0, at);
  // 7 is the length of the word MESSAGE, so the rest starts right behind it.
  const std::string after = expected.substr(at + 7);
  // The strict comparison demands at least one character of parser message and keeps the two fixed
  // parts from overlapping. It also has to stop the helper here: with a shorter err, the
  // subtraction in the last check would wrap around.
  ASSERT_GT(err.size(), before.size() + after.size()) << err;
  EXPECT_EQ(err.substr(0, before.size()), before);
  EXPECT_EQ(err.substr(err.size() - after.size()), after);
}

// The commands that search through the module and explain, which rebuilds
// its registry without it, read the same load status and print the same note.
TEST_P(ConfigNoteCase, OneLineOnStandardErrorAndTheOutputOfNoConfiguration) {
  const NoteCase& c = GetParam();
  const fs::path platform = ScratchDir("platform");
  const fs::path data = ScratchDir("data");
  const fs::path file = platform / "NimboApp" / "MetaAppConfig.xml";
  if (c.config) WriteText(file, *c.config);

  for (const char* command : {"search-action", "explain-action"}) {
    SCOPED_TRACE(command);
    const std::vector<std::string> common = {"--platform-dir", platform.string(), "--data-dir",
                                             data.string()};
    std::vector<std::string> args = common;
    args.insert(args.end(), {command, R"({"OpenUrl": "https://example.org/"})"});
    RunResult run = RunTessel(args);
    std::vector<std::string> without = common;
    without.insert(without.end(),
                   {"--no-config", command, R"({"OpenUrl": "https://example.org/"})"});
    RunResult reference = RunTessel(without);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, reference.out);  // only the built-in app either way
    EXPECT_EQ(reference.err, "");
    ExpectNote(run.err, "tessel: note: " + WithFile(c.note, file.string()) + "\n");
  }
}

// The empty first argument leaves the suite without a prefix, and the lambda names each instance
// after its case. Names must therefore be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , ConfigNoteCase,
    ::testing::Values(
        NoteCase{"Missing", std::nullopt,
                 "no configuration file at FILE; only built-in and registered apps"},
        NoteCase{"Empty", "",
                 "the configuration file FILE is not well-formed XML (the file is empty); only "
                 "built-in and registered apps"},
        NoteCase{"Malformed", "<Root>\n  <Group><Key>",
                 std::string("the configuration file FILE is not well-formed XML (") +
                     kMalformedWhere + "MESSAGE); only built-in and registered apps"}),
    [](const auto& info) { return std::string(info.param.name); });

// The root element parses but holds no apps, which shows that the note depends on loading the file
// and not on finding apps in it.
TEST(ConfigNote, NoneForAWellFormedFileEvenWithoutApps) {
  const fs::path platform = ScratchDir("platform");
  WriteText(platform / "NimboApp" / "MetaAppConfig.xml", "<Root/>");
  RunResult run = RunTessel({"--platform-dir", platform.string(), "--data-dir",
                             ScratchDir("data").string(), "meta", "--group", "Global"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// The platform folder has no configuration file here, the same state as the Missing case, so it is
// the --no-config option that keeps standard error empty.
TEST(ConfigNote, NoneWithoutConfiguration) {
  RunResult run = RunTessel({"--platform-dir", ScratchDir("platform").string(), "--data-dir",
                             ScratchDir("data").string(), "--no-config", "meta"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// Something that is there but is not a regular file is named for what it is,
// never reported as missing.
TEST(ConfigNote, NamesWhatStandsWhereTheFileShouldBe) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
#ifndef _WIN32
      {"a named pipe",
       [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file; }},
      {"a loop of symbolic links",
       [](const fs::path& file) { fs::create_symlink(file.filename(), file); }},
#endif
  };
  for (const Case& c : cases) {
    const fs::path platform = ScratchDir("platform");
    const fs::path file = platform / "NimboApp" / "MetaAppConfig.xml";
    fs::create_directories(file.parent_path());
    c.make(file);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"meta"}, {"explain", R"({"Text": "hi"})"}}) {
      std::vector<std::string> args = {"--platform-dir", platform.string(), "--data-dir",
                                       ScratchDir("data").string()};
      args.insert(args.end(), command.begin(), command.end());
      RunResult run = RunTessel(args);
      EXPECT_EQ(run.exit_code, 0) << c.what << ", " << command[0];
      EXPECT_EQ(run.err, "tessel: note: the configuration file " + file.string() + " is " + c.what +
                             ", not a regular file; only built-in and registered apps\n")
          << command[0];
    }
  }
}

// "LINE:COLUMN" of the first match of `pattern` (two groups) in `text`,
// empty when there is none.
std::string PlaceIn(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) return {};
  return match[1].str() + ":" + match[2].str();
}

// One fault, one place: check's finding, the note of the commands that load
// the module and the note of explain give the same line and column, in
// characters, multi-byte ones before the fault included.
TEST(ConfigNote, TheNoteAndCheckPlaceAFaultAlike) {
  struct Case {
    const char* name;
    std::string config;
    std::string place;  // LINE:COLUMN; empty: the parser's own, which differs by build
  };
  const std::string item = "<Config><Tools><x.y><I><MetaList><S/></MetaList><App des=\"";
  const Case cases[] = {
      {"bare ampersand", item + "a & b\"/></I></x.y></Tools></Config>\n", "1:61"},
      {"bare ampersand after multi-byte characters",
       item + "\xC3\xA9 \xE4\xB8\x80 & b\"/></I></x.y></Tools></Config>\n", "1:63"},
      {"undefined entity", "<Config>\n<T><K><I><App des=\"M\xC3\xA9t&eacute;o\"/></I></K></T>",
       "2:23"},
      {"left open", "<Config>\n  <T>\xC3\xA9", "2:7"},
      {"closed out of order", "<Config>\n<T>\xC3\xA9</K></T></Config>", "2:7"},
      {"attribute twice", "<Config>\n<T \xC3\xA9='1' \xC3\xA9='2'/></Config>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path platform = ScratchDir("platform");
    const fs::path file = platform / "NimboApp" / "MetaAppConfig.xml";
    WriteText(file, c.config);
    const RunResult check = RunTessel({"check", file.string()});
    const std::string checked = PlaceIn(check.err, R"(\.xml:(\d+):(\d+): error: )");
    ASSERT_FALSE(checked.empty()) << check.err;
    if (!c.place.empty()) {
      EXPECT_EQ(checked, c.place) << check.err;
    }
    const std::vector<std::string> setup = {"--platform-dir", platform.string(), "--data-dir",
                                            ScratchDir("data").string()};
    for (const char* command : {"search-action", "explain-action"}) {
      std::vector<std::string> args = setup;
      args.insert(args.end(), {command, R"({"S": 1})"});
      const RunResult run = RunTessel(args);
      EXPECT_EQ(PlaceIn(run.err, R"(\(line (\d+), column (\d+): )"), checked)
          << command << ": " << run.err;
    }
  }
}

TEST(VersionFlag, PrintsTheProgramAndItsVersion) {
  // The flag works after a command too: "search --version" prints the version although search got
  // no query. The range-for keeps the temporary outer vector alive for the whole loop.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"},
                                             {"-V"},
                                             {"version"},
                                             {"--no-config", "version"},
                                             {"search", "--version"}}) {
    RunResult run = RunTessel(args);
    EXPECT_EQ(run.exit_code, 0) << args.front();
    EXPECT_EQ(run.out, std::string("tessel ") + TESSEL_VERSION_STRING + "\n") << args.front();
    EXPECT_EQ(run.err, "") << args.front();
  }
  // The command form accepts no arguments, and a surplus one is a usage error with exit status 2.
  RunResult extra = RunTessel({"version", "x"});
  EXPECT_EQ(extra.exit_code, 2);
  EXPECT_EQ(extra.err, "tessel: version: unexpected argument 'x' (see 'tessel help version')\n");
}

}  // namespace
}  // namespace tessel::e2e
