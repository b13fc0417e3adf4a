// `tessel diff OLD NEW` through the built program: what an edit of a
// configuration changes, as text and as JSON, and the exit status of diff.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Before() {
  return ExampleFilePath("diff/before.xml").string();
}
std::string After() {
  return ExampleFilePath("diff/after.xml").string();
}

Json DiffJson(const std::vector<std::string>& files) {
  std::vector<std::string> args = {"diff", "--json"};
  args.insert(args.end(), files.begin(), files.end());
  RunResult run = RunTessel(args);
  EXPECT_EQ(run.err, "");
  EXPECT_LE(run.exit_code, 1) << run.err;
  return Json::parse(run.out);
}

// The app key `group` / `key` of a diff, or null.
Json AppKey(const Json& diff, const std::string& group, const std::string& key) {
  for (const Json& entry : diff["appKeys"]) {
    if (entry["group"] == group && entry["appKey"] == key) return entry;
  }
  return nullptr;
}

TEST(Diff, TheSameConfigurationDiffersInNothing) {
  const fs::path platform = ScratchDir("platform");
  WriteText(platform / "NimboApp" / "MetaAppConfig.xml", ReadText(Before()));
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{Before(), Before()}, {Before(), platform.string()}}) {
    RunResult run = RunTessel({"diff", files[0], files[1]});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const Json diff = DiffJson(files);
    EXPECT_EQ(diff["differ"], false);
    EXPECT_EQ(diff["appKeys"], Json::array());
    EXPECT_EQ(diff["searches"], Json::array());
  }
}

// Every kind of change the fixtures make: an item added in front of another,
// which no query can return then; names dropped from a list; a text
// changed; an app key gone and another new.
TEST(Diff, SaysWhatTheEditChanges) {
  RunResult run = RunTessel({"diff", Before(), After()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
  const Json diff = DiffJson({Before(), After()});
  EXPECT_EQ(diff["differ"], true);
  EXPECT_EQ(diff["summary"], Json::parse(R"({"added": 2, "removed": 1, "changed": 2,
      "unreachable": 1, "reachable": 0, "searches": 4})"));

  const Json notes = AppKey(diff, "Share", "Notes");
  ASSERT_FALSE(notes.is_null()) << diff.dump();
  ASSERT_EQ(notes["added"].size(), 1u);
  EXPECT_EQ(notes["added"][0]["name"], "Pad");
  EXPECT_EQ(notes["added"][0]["position"], 1);
  EXPECT_FALSE(notes["added"][0].contains("unreachable"));
  ASSERT_EQ(notes["changed"].size(), 1u);
  EXPECT_EQ(notes["changed"][0]["attributes"], Json::array());
  EXPECT_EQ(notes["changed"][0]["metaList"], Json::parse(R"({"added": [], "removed": ["Url"]})"));
  EXPECT_EQ(notes["changed"][0]["moved"], false);
  ASSERT_EQ(notes["unreachable"].size(), 1u);
  EXPECT_EQ(notes["unreachable"][0]["name"], "QuickNote");
  EXPECT_EQ(notes["unreachable"][0]["position"], 2);

  const Json mail = AppKey(diff, "Share", "Mail");
  ASSERT_EQ(mail["changed"].size(), 1u);
  EXPECT_EQ(mail["changed"][0]["attributes"], Json::parse(R"(["des"])"));
  EXPECT_EQ(mail["changed"][0]["old"]["des"], "Send by mail");
  EXPECT_FALSE(mail["changed"][0].contains("metaList"));
  EXPECT_EQ(AppKey(diff, "Text", "Translate")["removed"][0]["name"], "Translator");
  EXPECT_EQ(AppKey(diff, "Text", "Dictionary")["added"][0]["name"], "Dictionary");

  EXPECT_EQ(diff["searches"], Json::parse(R"([
      {"name": "Selection", "old": [{"id": 201, "name": "Translator"}],
       "new": [{"id": 202, "name": "Dictionary"}]},
      {"name": "Title", "old": [{"id": 102, "name": "QuickNote"}],
       "new": [{"id": 103, "name": "Pad"}]},
      {"name": "Url", "old": [{"id": 110, "name": "MailComposer"}, {"id": 101, "name": "Notes"}],
       "new": [{"id": 110, "name": "MailComposer"}]},
      {"name": "Word", "old": [], "new": [{"id": 202, "name": "Dictionary"}]}])"));

  // The text says the same, line by line.
  for (const char* line :
       {"Share / Notes:\n  + 1: \"Pad\" (id 103), MetaList Title\n",
        "  ~ 0: \"Notes\" (id 101): MetaList - Url\n",
        "  ! 2: \"QuickNote\" (id 102), MetaList Text, Title: no query can return it now\n",
        "  - 0: \"Translator\" (id 201), MetaList Selection\n",
        "  \"Word\": nothing -> \"Dictionary\" (id 202)\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
  }
}

// Both ways: what one direction adds, the other removes, and an item that
// becomes unreachable one way becomes reachable the other.
TEST(Diff, TheReverseEditUndoesIt) {
  const Json forward = DiffJson({Before(), After()});
  const Json back = DiffJson({After(), Before()});
  EXPECT_EQ(back["summary"]["added"], forward["summary"]["removed"]);
  EXPECT_EQ(back["summary"]["removed"], forward["summary"]["added"]);
  EXPECT_EQ(back["summary"]["reachable"], forward["summary"]["unreachable"]);
  EXPECT_EQ(back["summary"]["searches"], forward["summary"]["searches"]);
  const Json notes = AppKey(back, "Share", "Notes");
  ASSERT_EQ(notes["reachable"].size(), 1u);
  EXPECT_EQ(notes["reachable"][0]["name"], "QuickNote");
  EXPECT_EQ(notes["reachable"][0]["position"], 1);
}

// Items that only trade places change the answers: the order is part of
// the configuration. Items of an app key are matched by id and name, so a
// second item of the same pair is an item of its own.
TEST(Diff, AMoveAndATwinAreChanges) {
  const fs::path dir = ScratchDir("moves");
  const std::string one = "<Item><App id='1' name='One'/><MetaList><Text/></MetaList></Item>";
  const std::string two = "<Item><App id='2' name='Two'/><MetaList><Text/></MetaList></Item>";
  WriteText(dir / "a.xml", "<C><G><K>" + one + two + "</K></G></C>");
  WriteText(dir / "b.xml", "<C><G><K>" + two + one + one + "</K></G></C>");
  const Json diff = DiffJson({(dir / "a.xml").string(), (dir / "b.xml").string()});
  const Json key = AppKey(diff, "G", "K");
  ASSERT_EQ(key["changed"].size(), 2u) << diff.dump();
  EXPECT_EQ(key["changed"][0]["moved"], true);
  EXPECT_EQ(key["added"][0]["position"], 2);
  EXPECT_EQ(key["added"][0]["unreachable"], true);
  EXPECT_EQ(diff["searches"][0]["new"][0]["name"], "Two");
}

TEST(Diff, BadInputIsRefusedWithExitTwo) {
  const fs::path dir = ScratchDir("bad");
  WriteText(dir / "bad.xml", "<C>\n<G a='x & y'/></C>");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"diff", Before(), (dir / "absent.xml").string()},
       "tessel: cannot read " + (dir / "absent.xml").string() + ": no such file\n"},
      {{"diff", dir.string(), Before()},
       "tessel: cannot read " + (dir / "NimboApp" / "MetaAppConfig.xml").string() +
           ": no such file\n"},
      {{"diff", "-", Before()},
       "tessel: diff: OLD: give a file or a platform folder (standard input is not read)\n"},
      {{"diff", Before()}, "tessel: diff: NEW is missing (see 'tessel help diff')\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunTessel(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.error);
  }
  // Placed as check places it, in every build; the message is the parser's.
  RunResult bad = RunTessel({"diff", (dir / "bad.xml").string(), Before()});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.out, "");
  const std::string start = "tessel: cannot read " + (dir / "bad.xml").string() +
                            ": not well-formed XML (line 2, column 9: ";
  const std::string end = "); 'tessel check' shows where\n";
  ASSERT_GT(bad.err.size(), start.size() + end.size()) << bad.err;
  EXPECT_EQ(bad.err.substr(0, start.size()), start);
  EXPECT_EQ(bad.err.substr(bad.err.size() - end.size()), end);
}

}  // namespace
}  // namespace tessel::e2e
