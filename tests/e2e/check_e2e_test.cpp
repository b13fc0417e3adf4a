// `tessel check` on fixture files, through the built program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

using Json = nlohmann::json;

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CheckCommand, CleanFilesPrintNothing) {
  for (const std::string& file :
       {ExampleFilePath("check/clean.xml").string(),
        (ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml").string()}) {
    for (const char* strict : {"--strict", ""}) {
      std::vector<std::string> args = {"check", file};
      if (*strict != '\0') args.insert(args.begin() + 1, strict);
      RunResult run = RunTessel(args);
      EXPECT_EQ(run.exit_code, 0) << file << "\n" << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST(CheckCommand, ReportListsWhatTheFileRegisters) {
  std::string file = ExampleFilePath("check/clean.xml").string();
  RunResult run = RunTessel({"check", "--report", file});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["wellFormed"], true);
  EXPECT_EQ(report["file"], file);
  EXPECT_EQ(report["items"], 2);
  EXPECT_EQ(report["warnings"], Json::array());
  EXPECT_EQ(report["errors"], Json::array());
  // Two <Chat> elements merge into one group, items in document order.
  const Json& notes = report["groups"]["Chat"]["Notes"];
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], Json::parse(R"({"des": "Keep a note", "disptype": 1, "exMetaList": ["Clip"],
      "id": 101, "line": 5, "metaList": ["Text", "Share.url"], "name": "Notes", "view": "compose"})"));
  EXPECT_EQ(notes[1]["id"], 102);
  EXPECT_EQ(notes[1]["line"], 14);
}

TEST(CheckCommand, MistakesAreWarnedCompilerStyle) {
  std::string file = ExampleFilePath("check/mistakes.xml").string();
  RunResult run = RunTessel({"check", file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The misspelt "Metalist" is one finding, which says what the item
  // lacks without it: no other says that its MetaList is empty.
  const std::vector<std::string> expected = {
      ":6:14: warning: \"id\" \"7x\" is not a whole number; it reads as 7",
      ":6:35: warning: \"disptype\" 3 is for apps served by a code handler",
      ":7:10: warning: element \"Metalist\" in an item is ignored (an item holds \"App\", "
      "\"MetaList\" and \"ExMetaList\"); did you mean \"MetaList\"? Without a \"MetaList\", no "
      "search can find this item",
      ":9:8: warning: id 7 is also the id of the item at line 5",
      ":11:35: warning: \"Text\" is listed twice in the MetaList of this item",
      ":13:8: warning: item <Item> has no \"App\""};
  std::istringstream lines(run.err);
  std::string line;
  for (const std::string& part : expected) {
    ASSERT_TRUE(std::getline(lines, line)) << run.err;
    EXPECT_EQ(line.rfind(file + part, 0), 0u) << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << run.err;

  RunResult strict = RunTessel({"check", "--strict", file});
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_EQ(strict.err, run.err);

  RunResult report = RunTessel({"check", "--report", file});
  EXPECT_EQ(report.exit_code, 0);
  EXPECT_EQ(Json::parse(report.out)["warnings"][0],
            Json::parse(R"({"line": 6, "column": 14, "message":
                "\"id\" \"7x\" is not a whole number; it reads as 7"})"));
}

// The error names the place of the offending character, alike in every
// build, then shows the line with a caret under it and a hint.
TEST(CheckCommand, MalformedFileGivesParserMessageAndExitsOne) {
  std::string file = ExampleFilePath("check/malformed.xml").string();
  RunResult run = RunTessel({"check", file});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  const std::string place = file + ":4:14: ";
  const std::string hint =
      "<Notes>, opened at line 4, is still open: close it with </Notes> before </Chat>";
  ASSERT_EQ(run.err.rfind(place + "error: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.substr(run.err.find('\n') + 1),
            "    <Notes></Chat>\n"
            "             ^\n" +
                place + "note: " + hint + "\n");
  RunResult report = RunTessel({"check", "--report", file});
  EXPECT_EQ(report.exit_code, 1);
  Json parsed = Json::parse(report.out);
  EXPECT_EQ(parsed["wellFormed"], false);
  EXPECT_EQ(parsed["error"]["line"], 4);
  EXPECT_EQ(parsed["error"]["column"], 14);
  EXPECT_EQ(parsed["error"]["hint"], hint);
#if !defined(_WIN32)
  // The system's parser on Windows words its messages in its own way.
  const std::string message = "Opening and ending tag mismatch: Notes line 4 and Chat";
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), place + "error: " + message);
  EXPECT_EQ(parsed["error"]["message"], message);
#endif
}

// The caret stands under its character on a line indented with tabs (kept
// as tabs in the caret's line) and on one with characters of several bytes
// (one column each).
TEST(CheckCommand, CaretStandsUnderTheOffendingCharacter) {
  struct Case {
    const char* fixture;
    std::string excerpt;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"check/caret_tabs.xml",
       "\t\t\t<Item><App id=\"1\" name=\"Browser\" "
       "view=\"https://example.org/?q=1&lang=en\"/><MetaList><Url/></MetaList></Item>\n"
       "\t\t\t" +
           std::string(63, ' ') + "^\n",
       ":5:67: note: a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the "
       "character itself\n"},
      {"check/caret_multibyte.xml",
       "      <Item><App id=\"2\" des=\"Notizen f\xc3\xbcr \xc3\x84rzte \xe2\x80\x93 "
       "caf\xc3\xa9\" name=\"Notes\" view=\"a<b\"/><MetaList><Text/></MetaList></Item>\n" +
           std::string(75, ' ') + "^\n",
       ":5:76: note: a \"<\" cannot stand in an attribute value: write \"&lt;\"\n"},
  };
  for (const Case& c : cases) {
    const std::string file = ExampleFilePath(c.fixture).string();
    RunResult run = RunTessel({"check", file});
    EXPECT_EQ(run.exit_code, 1) << c.fixture;
    const std::size_t first_line = run.err.find('\n') + 1;
    EXPECT_EQ(run.err.rfind(file + c.note.substr(0, 7) + "error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.substr(first_line), c.excerpt + file + c.note) << c.fixture;
  }
}

// A column counts characters, in every build: the same error on a line of
// two-byte names is reported where it is on a line of one-byte names.
TEST(CheckCommand, ColumnsCountCharactersOnLinesOutsideAscii) {
  std::filesystem::path dir = ScratchDir("columns");
  std::vector<std::string> found;
  for (const std::string& name :
       {std::string("EEEE"), std::string("\xC3\x89\xC3\x89\xC3\x89\xC3\x89")}) {
    WriteText(dir / "columns.xml", "<C>\n<" + name + "></" + name + "><x></y></C>");
    RunResult run = RunTessel({"check", (dir / "columns.xml").string()});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::size_t at = run.err.find(":2:");
    ASSERT_NE(at, std::string::npos) << run.err;
    found.push_back(run.err.substr(at, run.err.find(':', at + 3) - at));
  }
  EXPECT_EQ(found[0], found[1]);
  std::filesystem::remove_all(dir);
}

// The rules that the earlier readers let through, from the XML corpus: the
// program calls each file malformed, in one call.
TEST(CheckCommand, FilesThatAreNotXmlFail) {
  std::vector<std::string> files;
  for (const char* name : {"attribute_given_twice", "second_top_element", "text_after_top_element",
                           "undeclared_entity", "char_ref_1", "lt_in_attribute",
                           "ampersand_in_attribute", "nesting_bypass_small"}) {
    files.push_back(
        (std::filesystem::path(TESSEL_XML_CORPUS) / "malformed" / (std::string(name) + ".xml"))
            .string());
  }
  std::vector<std::string> args{"check", "--report"};
  args.insert(args.end(), files.begin(), files.end());
  RunResult run = RunTessel(args);
  EXPECT_EQ(run.exit_code, 1);
  std::istringstream lines(run.out);
  std::size_t reports = 0;
  for (std::string line; std::getline(lines, line); ++reports) {
    EXPECT_EQ(Json::parse(line)["wellFormed"], false) << line;
  }
  EXPECT_EQ(reports, files.size()) << run.out;
  for (const std::string& file : files) {
    EXPECT_NE(run.err.find(file + ":"), std::string::npos) << file << "\n" << run.err;
  }
}

TEST(CheckCommand, ErrorsFailTheCheck) {
  std::filesystem::path dir = ScratchDir("errors");
  WriteText(dir / "evil.xml",
            "<C><G><K><Item><App id='1' name='../Evil'/><MetaList><a/></MetaList></Item>"
            "</K></G></C>\n");
  RunResult run = RunTessel({"check", (dir / "evil.xml").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, (dir / "evil.xml").string() +
                         ":1:28: error: every request for this app is refused: its name "
                         "\"../Evil\" has a \"..\" segment\n");
  RunResult report = RunTessel({"check", "--report", (dir / "evil.xml").string()});
  EXPECT_EQ(Json::parse(report.out)["errors"].size(), 1u);
}

TEST(CheckCommand, SeveralFilesInOneCall) {
  const std::string clean = ExampleFilePath("check/clean.xml").string();
  const std::string mistakes = ExampleFilePath("check/mistakes.xml").string();
  const std::string malformed = ExampleFilePath("check/malformed.xml").string();
  RunResult run = RunTessel({"check", clean, mistakes, malformed});
  EXPECT_EQ(run.exit_code, 1);  // one of them is malformed
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Lines(run.err), 10u) << run.err;  // the error with its line, caret and hint
  EXPECT_EQ(run.err.find(clean + ":"), std::string::npos);
  EXPECT_EQ(run.err.rfind(mistakes + ":6:14: warning", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\n" + malformed + ":4:"), std::string::npos) << run.err;

  RunResult fine = RunTessel({"check", clean, mistakes});
  EXPECT_EQ(fine.exit_code, 0);

  // One report per file, one per line, in the order given.
  RunResult report = RunTessel({"check", "--report", mistakes, clean});
  std::istringstream lines(report.out);
  std::string line;
  std::vector<std::string> files;
  while (std::getline(lines, line)) files.push_back(Json::parse(line)["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{mistakes, clean}));
}

TEST(CheckCommand, DefaultsToTheFileUnderThePlatformFolder) {
  std::filesystem::path platform = ScratchDir("platform");
  WriteText(platform / "NimboApp" / "MetaAppConfig.xml",
            "<C><G><K><I><App id='1' name='n'/><MetaList><a/></MetaList></I></K></G></C>");
  RunResult run = RunTessel({"--platform-dir", platform.string(), "check", "--report"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "tessel: note: no FILE given: checking " +
                         (platform / "NimboApp" / "MetaAppConfig.xml").string() + "\n");
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["file"], (platform / "NimboApp" / "MetaAppConfig.xml").string());
  EXPECT_EQ(report["groups"]["G"]["K"][0]["metaList"], Json::parse(R"(["a"])"));
}

// A configuration file is read as far as the module would read it, past the
// bound of JSON inputs: generated files of a million items are that large.
// (No piece of it is near the bound of one piece: white space between
// comments.) Not on Windows: Wine's system reader fails outright on a
// document this large in a 32-bit process.
#if !defined(_WIN32)
TEST(CheckCommand, TakesAFileLargerThanAnyJsonInput) {
  std::filesystem::path dir = ScratchDir("large");
  std::string xml = "<C><G><K><I><App id='1' name='n'/><MetaList><a/></MetaList></I></K></G>";
  const std::string piece = "<!---->" + std::string(std::size_t{64} << 10, '\n');
  while (xml.size() < (std::size_t{65} << 20)) xml += piece;
  xml += "</C>\n";
  WriteText(dir / "large.xml", xml);
  RunResult run = RunTessel({"check", (dir / "large.xml").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::filesystem::remove_all(dir);
}
#endif

// As a compiler does: a file that cannot be read is reported in its place,
// the others are checked all the same, and the exit status is 2.
TEST(CheckCommand, AMissingFileIsReportedAndTheOthersChecked) {
  const std::filesystem::path dir = ScratchDir("unreadable");
  const std::string mistakes = ExampleFilePath("check/mistakes.xml").string();
  const std::string malformed = ExampleFilePath("check/malformed.xml").string();
  const std::string clean = ExampleFilePath("check/clean.xml").string();
  const std::string absent = (dir / "absent.xml").string();
  // A folder without a configuration file is no platform folder.
  const std::string no_config = (dir / "NimboApp" / "MetaAppConfig.xml").string();
  const RunResult alone = RunTessel({"check", mistakes});
  const RunResult broken = RunTessel({"check", malformed});
  RunResult run = RunTessel({"check", "--report", absent, mistakes, dir.string(), malformed});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "tessel: cannot read " + absent + ": no such file\n" + alone.err +
                         "tessel: cannot read " + no_config + ": no such file\n" + broken.err);
  std::istringstream lines(run.out);
  std::string line;
  std::vector<std::string> reported;
  while (std::getline(lines, line)) reported.push_back(Json::parse(line)["file"]);
  EXPECT_EQ(reported, (std::vector<std::string>{mistakes, malformed}));

  // Unreadable beats clean as it beats malformed.
  EXPECT_EQ(RunTessel({"check", clean, absent}).exit_code, 2);
  EXPECT_EQ(RunTessel({"check", clean, mistakes}).exit_code, 0);
}

// A platform folder stands for its NimboApp/MetaAppConfig.xml, named so in
// every finding.
TEST(CheckCommand, APlatformFolderIsCheckedAsItsConfigurationFile) {
  const std::filesystem::path platform = ScratchDir("platform");
  const std::filesystem::path file = platform / "NimboApp" / "MetaAppConfig.xml";
  WriteText(file, ReadText(ExampleFilePath("check/mistakes.xml")));
  const RunResult by_file = RunTessel({"check", "--strict", file.string()});
  const RunResult by_folder = RunTessel({"check", "--strict", platform.string()});
  EXPECT_EQ(by_folder.exit_code, 1);
  EXPECT_EQ(by_folder.err, by_file.err);
  EXPECT_EQ(by_folder.err.rfind(file.string() + ":6:14: warning", 0), 0u) << by_folder.err;
  EXPECT_EQ(RunTessel({"check", ExamplePlatformDir().string()}).exit_code, 0);
}

}  // namespace
}  // namespace tessel::e2e
