// `tessel check` on fixture files, through the built program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

using Json = nlohmann::json;

TEST(CheckCommand, CleanFileListsWhatItRegisters) {
  std::string file = FixturePath("check/clean.xml").string();
  RunResult run = RunTessel({"check", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["wellFormed"], true);
  EXPECT_EQ(report["file"], file);
  EXPECT_EQ(report["items"], 2);
  EXPECT_EQ(report["warnings"], Json::array());
  // Two <Chat> elements merge into one group, items in document order.
  const Json& notes = report["groups"]["Chat"]["Notes"];
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], Json::parse(R"({"des": "Keep a note", "disptype": 1, "exMetaList": ["Clip"],
      "id": 101, "line": 5, "metaList": ["Text", "Share.url"], "name": "Notes", "view": "compose"})"));
  EXPECT_EQ(notes[1]["id"], 102);
  EXPECT_EQ(notes[1]["line"], 14);
}

TEST(CheckCommand, MistakesAreWarnedWithLineNumbers) {
  std::string file = FixturePath("check/mistakes.xml").string();
  RunResult run = RunTessel({"check", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json report = Json::parse(run.out);
  std::vector<std::pair<int, std::string>> warnings;
  for (const Json& w : report["warnings"]) warnings.emplace_back(w["line"], w["message"]);
  auto has = [&](int line, const std::string& part) {
    for (const auto& [l, m] : warnings) {
      if (l == line && m.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(5, "no search can find this item"));
  EXPECT_TRUE(has(6, "\"id\" \"7x\" is not a whole number; it reads as 7"));
  EXPECT_TRUE(has(6, "\"disptype\" 3"));
  EXPECT_TRUE(has(7, "did you mean \"MetaList\"?"));
  EXPECT_TRUE(has(9, "id 7 is also the id of the item at line 5"));
  EXPECT_TRUE(has(11, "\"Text\" is listed twice"));
  EXPECT_TRUE(has(13, "has no \"App\""));
  EXPECT_EQ(warnings.size(), 7u) << run.out;
  // People read the same warnings on stderr, one per line, editor style.
  EXPECT_NE(run.err.find(file + ":7: warning: element \"Metalist\""), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 7);
}

TEST(CheckCommand, MalformedFileGivesParserMessageAndExitsOne) {
  std::string file = FixturePath("check/malformed.xml").string();
  RunResult run = RunTessel({"check", file});
  EXPECT_EQ(run.exitCode, 1);
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["wellFormed"], false);
#if defined(_WIN32)
  // The system's parser words and places its messages in its own way.
  EXPECT_NE(run.err.find(": error: "), std::string::npos) << run.err;
#else
  // The message names both tags and the line of the open one.
  const int column = 14;
  const std::string message = "Opening and ending tag mismatch: Notes line 4 and Chat";
  EXPECT_EQ(report["error"]["line"], 4);
  EXPECT_EQ(report["error"]["column"], column);
  EXPECT_EQ(report["error"]["message"], message);
  EXPECT_EQ(run.err, file + ":4:" + std::to_string(column) + ": error: " + message + "\n");
#endif
}

// The rules that the earlier readers let through, from the XML corpus: the
// program calls each file malformed.
TEST(CheckCommand, FilesThatAreNotXmlFail) {
  for (const char* name : {"attribute_given_twice", "second_top_element", "text_after_top_element",
                           "undeclared_entity", "char_ref_1", "lt_in_attribute",
                           "ampersand_in_attribute", "nesting_bypass_small"}) {
    const std::string file =
        (std::filesystem::path(TESSEL_XML_CORPUS) / "malformed" / (std::string(name) + ".xml"))
            .string();
    RunResult run = RunTessel({"check", file});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_EQ(Json::parse(run.out)["wellFormed"], false) << name;
  }
}

TEST(CheckCommand, DefaultsToTheFileUnderThePlatformFolder) {
  std::filesystem::path platform = ScratchDir("platform");
  WriteText(platform / "NimboApp" / "MetaAppConfig.xml",
            "<C><G><K><I><App id='1'/><MetaList><a/></MetaList></I></K></G></C>");
  RunResult run = RunTessel({"--platform-dir", platform.string(), "check"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["file"], (platform / "NimboApp" / "MetaAppConfig.xml").string());
  EXPECT_EQ(report["groups"]["G"]["K"][0]["metaList"], Json::parse(R"(["a"])"));
}

TEST(CheckCommand, MissingOrUnreadableFileIsBadInput) {
  std::filesystem::path dir = ScratchDir("unreadable");
  for (const std::string& file : {(dir / "absent.xml").string(), dir.string()}) {
    RunResult run = RunTessel({"check", file});
    EXPECT_EQ(run.exitCode, 2) << file;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tessel: cannot read " + file, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace tessel::e2e
