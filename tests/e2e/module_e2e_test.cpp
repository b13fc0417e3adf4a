// The commands that drive the module, through the built program, on the
// bundled example platform and on small fixtures. Every run gets a fresh
// data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host_system/utf8_path.h"
#include "tessel/json.h"
#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs tessel on the example platform with a scratch data folder, expects
// exit 0 and an empty stderr, and reads the one JSON document printed.
class ModuleCommands : public ::testing::Test {
 protected:
  // For runs that must succeed. The checks are EXPECT because gtest's ASSERT macros need a void
  // function; output that is not JSON makes the parse throw, which gtest reports as a failure.
  Json Run(std::vector<std::string> args) {
    RunResult run = RunRaw(std::move(args));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Exactly one newline means the document sits on a single line with a line end, so output made
    // with --pretty has to go through RunRaw instead.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    return Json::parse(run.out);
  }

  // Checks nothing itself, so it suits runs with a non-zero exit, text on stderr or several lines
  // of output. The folders are read at call time, so a test may point platform_ elsewhere before
  // its first run.
  RunResult RunRaw(std::vector<std::string> args) {
    std::vector<std::string> all = {"--platform-dir", platform_.string(), "--data-dir",
                                    data_.string()};
    // The folder options go in front, so args may open with more options that precede the command,
    // such as --register or --no-config.
    all.insert(all.end(), args.begin(), args.end());
    return RunTessel(all);
  }

  // Returns the path as a string, ready to use as a command argument or behind the @ of a query.
  std::string Fixture(const std::string& name, const std::string& text) {
    fs::path path = inputs_ / name;
    WriteText(path, text);
    return path.string();
  }

  // Keeps the order and any repeats, so comparing with a vector checks the ranking as well as the
  // membership. A null result has nothing to iterate and gives an empty vector.
  static std::vector<int> Ids(const Json& result) {
    std::vector<int> ids;
    for (const Json& item : result) ids.push_back(item["AppID"]);
    return ids;
  }

  // gtest builds a new fixture object for each test, so these initialisers run again each time and
  // tests share no folder.
  fs::path platform_ = ExamplePlatformDir();
  fs::path data_ = ScratchDir("data");
  fs::path inputs_ = ScratchDir("inputs");
};

// Both entries take the action Sticker, so one search finds both. Mute comes second in the list
// and has its handler switched off, which lets the tests tell list order from key order and a
// missing handler from a present one.
const char kRegistrations[] = R"([
  {"group": "Chat", "appKey": "Stickers", "des": "Send a sticker", "actions": ["Sticker", "Share"]},
  {"group": "Chat", "appKey": "Mute", "des": "Mute a chat", "actions": ["Sticker"], "handler": false}
])";

TEST_F(ModuleCommands, ContextSearchForASharedLink) {
  // Type narrows the search to a group, and the content of Value is matched against the actions of
  // the apps there.
  Json out = Run({"search", R"({"Context": {"Type": "Share",
                                 "Value": {"Share": {"url": "https://example.org/a"}}}})"});
  EXPECT_EQ(out["found"], true);
  // App keys of group Share in key order: Mail, Notes (Transfer takes no url).
  EXPECT_EQ(Ids(out["result"]), (std::vector<int>{110, 101}));
  const Json& mail = out["result"][0];
  // AppHanler is the spelling of the printed key, and it must match exactly. Data holds the
  // content of Value without the Context around it. The comparison of parsed objects ignores key
  // order.
  EXPECT_EQ(mail, Json::parse(R"({"AppDes": "Send text, a link or a file by mail", "AppHanler": 0,
      "AppID": 110, "AppName": "MailComposer", "AppType": 1, "AppView": "compose",
      "Data": {"Share": {"url": "https://example.org/a"}}})"));
}

TEST_F(ModuleCommands, ContextTypeNamesGroupAndAppKey) {
  // Context may also be an array. The first Type has the form GROUP.APP_KEY and the second names a
  // group alone; the matches of both end up in one list.
  Json out = Run({"search", R"({"Context": [{"Type": "Text.Translate", "Value": {"Text": "hi"}},
                                            {"Type": "Media", "Value": {"File": "a.png"}}]})"});
  EXPECT_EQ(Ids(out["result"]), (std::vector<int>{201, 401, 403}));
}

TEST_F(ModuleCommands, SearchWithoutContextFallsBackToTheWholeQuery) {
  Json out = Run({"search", R"({"Url": "https://example.org"})"});
  // No group limits this search: 110 and 101 are the same Share apps that the shared link finds,
  // here listed after 302 and 301.
  EXPECT_EQ(Ids(out["result"]), (std::vector<int>{302, 301, 110, 101}));
  EXPECT_EQ(out["result"][0]["Data"], Json::parse(R"({"Url": "https://example.org"})"));
}

TEST_F(ModuleCommands, SearchThatFindsNothingPrintsNull) {
  // A bare string, an object with an unknown key, an empty array and null all count as ordinary
  // searches without a match: exit 0, and result is null, not an empty list.
  for (const char* query : {"\"just text\"", "{\"Nothing\": 1}", "[]", "null"}) {
    Json out = Run({"search", query});
    EXPECT_EQ(out, Json::parse(R"({"found": false, "result": null})")) << query;
  }
}

// -e makes a search that finds nothing exit 1, as jq's does; the document
// printed is the same either way, and without -e the exit is 0.
TEST_F(ModuleCommands, ExitStatusTellsWhetherASearchFoundAnything) {
  struct Case {
    // The command line with the flag in one of its two spellings; exit_code is the status expected
    // for exactly this line.
    std::vector<std::string> args;
    int exit_code;
  };
  const std::string link = R"({"OpenUrl": "https://example.org/"})";
  // Each search command appears once with a match and once without, and both spellings are used.
  const Case cases[] = {
      {{"search", "-e", R"("plain text")"}, 1},
      {{"search", "--exit-status", R"({"Context": {"Type": "Share", "Value": {"Text": "a"}}})"}, 0},
      {{"search-action", "-e", "--app-key", "NoSuchKey", link}, 1},
      {{"search-action", "--exit-status", "--app-key", "NimboBrowser", link}, 0},
      {{"open", "-e", "https://example.org/"}, 0},
  };
  for (const Case& c : cases) {
    // The second command line is derived from the first by dropping the flag, so the two runs
    // differ in nothing else.
    std::vector<std::string> without;
    std::copy_if(c.args.begin(), c.args.end(), std::back_inserter(without),
                 [](const std::string& arg) { return arg != "-e" && arg != "--exit-status"; });
    const RunResult with_flag = RunRaw(c.args);
    const RunResult plain = RunRaw(without);
    EXPECT_EQ(with_flag.exit_code, c.exit_code) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(plain.exit_code, 0) << c.args[0];
    EXPECT_EQ(with_flag.out, plain.out);
    EXPECT_EQ(with_flag.err, "");
    // Ties the status to the document: exit 0 must go with found true, and exit 1 with found
    // false.
    EXPECT_EQ(Json::parse(with_flag.out)["found"], c.exit_code == 0);
  }
  // Only the searches take it.
  const RunResult meta = RunRaw({"meta", "-e"});
  // A misused option exits 2, which keeps it apart from the 1 of a search without a match.
  EXPECT_EQ(meta.exit_code, 2);
  EXPECT_NE(meta.err.find("unknown option '-e' for meta (an option of search"), std::string::npos)
      << meta.err;
}

TEST_F(ModuleCommands, QueryFromAFile) {
  std::string file = Fixture("query.json", R"({"Selection": "word"})");
  // The leading @ makes the argument a file to read the query from.
  Json out = Run({"search", "@" + file});
  EXPECT_EQ(Ids(out["result"]), (std::vector<int>{202, 203, 201}));
}

TEST_F(ModuleCommands, SearchByActionWithAndWithoutAppKey) {
  Json browser =
      Run({"search-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "https://a.example/"})"});
  ASSERT_EQ(browser["result"].size(), 1u);
  EXPECT_EQ(browser["result"][0]["AppType"], 3);
  // The number itself is not fixed by the test, only that it is not 0, the value shown for apps
  // that have no handler to call.
  EXPECT_NE(browser["result"][0]["AppHanler"], 0);
  EXPECT_EQ(browser["result"][0]["Data"], Json::parse(R"({"OpenUrl": "https://a.example/"})"));

  // Without an app key every group is searched: Global sorts before Link.
  Json all = Run({"search-action", R"({"OpenUrl": "https://a.example/"})"});
  // Id 0 is the built-in app, the same one that remains under --no-config.
  EXPECT_EQ(Ids(all["result"]), (std::vector<int>{0, 301}));
  EXPECT_EQ(all["result"][0]["AppType"], 3);

  // App keys are compared with case, so the lower-case spelling finds nothing.
  Json wrong_case = Run({"search-action", "--app-key", "nimbobrowser", R"({"OpenUrl": "u"})"});
  EXPECT_EQ(wrong_case, Json::parse(R"({"found": false, "result": null})"));
  // The element alone would match, but search-action does not look inside an array.
  Json only_sequence = Run({"search-action", R"([{"OpenUrl": "u"}])"});
  EXPECT_EQ(only_sequence, Json::parse(R"({"found": false, "result": null})"));
}

TEST_F(ModuleCommands, MetaListQuery) {
  EXPECT_EQ(Run({"meta", "--group", "Global", "--app-key", "NimboBrowser"}),
            Json::parse(R"({"ok": true, "result": ["OpenUrl"]})"));
  // GROUP.APP_KEY wins over --app-key.
  EXPECT_EQ(Run({"meta", "--group", "Global.NimboBrowser", "--app-key", "Other"}),
            Json::parse(R"({"ok": true, "result": ["OpenUrl"]})"));
  // Flags 3 combines 1 and 2. Title and Tags are what flags 2 alone returns, and a query without
  // --flags leaves them out. Here they stand between the other names, so the list keeps its stored
  // order, and the second Text shows that repeats are not merged.
  EXPECT_EQ(Run({"meta", "--group", "Share", "--app-key", "Notes", "--flags", "3"}),
            Json::parse(R"({"ok": true, "result": ["Text", "Url", "Share.text", "Share.url",
                            "Share", "Title", "Tags", "Text"]})"));
  EXPECT_EQ(Run({"meta", "--group", "Share", "--app-key", "Notes", "--flags", "2"})["result"],
            Json::parse(R"(["Title", "Tags"])"));
  // No --group is a null pointer: the group whose name is empty.
  EXPECT_EQ(Run({"meta"}), Json::parse(R"({"ok": true, "result": null})"));
}

TEST_F(ModuleCommands, RequestGoesBackThroughTheCallback) {
  // An item of type 0 is answered through the callback, with handler null and nothing opened. The
  // cookie 4294967295 is the largest unsigned 32-bit value; it must come back unchanged and not as
  // -1.
  Json out = Run({"request", R"({"AppID": 5, "AppName": "Notes", "AppView": "main",
                                 "AppType": 0, "Data": {"k": 1}})",
                  "--cookie", "4294967295"});
  // The package path is built around the app name: Notes becomes platformmisc:NimboApp/Notes.app.
  EXPECT_EQ(out, Json::parse(R"({"served": true,
      "callback": {"served": 1, "cookie": 4294967295, "appId": 5,
                   "packagePath": "platformmisc:NimboApp/Notes.app", "view": "main",
                   "appType": 0, "data": {"k": 1}},
      "handler": null, "opened": []})"));
  // Field order as documented.
  RunResult raw = RunRaw({"request", R"({"Data": {"k": 1}})"});
  // Checked on the raw text, since parsed objects compare equal in any key order. rfind with
  // position 0 returns 0 only if the output starts with this text. It also shows the defaults:
  // without AppID and AppName the id is 0 and the path ends in "/.app".
  EXPECT_EQ(raw.out.rfind("{\"served\": true, \"callback\": {\"served\": 1, \"cookie\": 0, "
                          "\"appId\": 0, \"packagePath\": \"platformmisc:NimboApp/.app\", ",
                          0),
            0u)
      << raw.out;
}

TEST_F(ModuleCommands, RequestWithoutUsableDataIsRejected) {
  // Data as an array, as a string, missing, and an item that is not an object at all. The callback
  // still runs with served 0 and the caller's cookie, but nothing else from the item gets through:
  // even with AppName Notes the path stays null.
  for (const char* item : {R"({"AppName": "Notes", "Data": [1, 2]})", R"({"Data": "text"})",
                           R"({"AppName": "Notes"})", "7"}) {
    Json out = Run({"request", item, "--cookie", "3"});
    EXPECT_EQ(out, Json::parse(R"({"served": false,
        "callback": {"served": 0, "cookie": 3, "appId": 0, "packagePath": null, "view": null,
                     "appType": 0, "data": null},
        "handler": null, "opened": []})"))
        << item;
  }
}

// `check` calls an app name an error exactly when the module refuses the
// requests made from that app's own search results.
TEST_F(ModuleCommands, CheckRefusesTheAppNamesThatRequestsRefuse) {
  int refused = 0;
  // Names with dots, separators, a leading slash or backslash and a drive-like prefix. Each one
  // goes through three runs: check on the configuration, a search that returns the item, and a
  // request made from that item.
  for (const std::string name :
       {"Notes", "a..b", "..x", "x/y", "./x", "../Evil", "a/../b", "a\\..", "/abs", "\\x", "c:x"}) {
    fs::path platform = ScratchDir("names");
    fs::path config = platform / "NimboApp" / "MetaAppConfig.xml";
    // The name is pasted unescaped into a single-quoted attribute, so a new name in the list must
    // not contain a quote, an ampersand or a less-than sign. The element a in MetaList is the
    // action that the search below matches with its Value.
    WriteText(config, "<C><G><K><Item><App id='1' name='" + name +
                          "' view='v' disptype='1'/><MetaList><a/></MetaList></Item></K></G></C>");
    RunResult check = RunTessel({"check", config.string()});
    // Only exit 1 counts as a refusal; any other status is compared as an acceptance.
    const bool refused_by_check = check.exit_code == 1;
    refused += refused_by_check ? 1 : 0;
    // An accepted name must not draw a warning either.
    EXPECT_EQ(check.exit_code == 0 ? check.err : "", "") << name;

    // The arguments are assembled here because each name has its own platform folder, while RunRaw
    // would pass platform_.
    std::vector<std::string> base = {"--platform-dir", platform.string(), "--data-dir",
                                     data_.string()};
    std::vector<std::string> search = base;
    search.insert(search.end(), {"search", R"({"Context": {"Type": "G", "Value": {"a": 1}}})"});
    RunResult found = RunTessel(search);
    ASSERT_EQ(found.exit_code, 0) << found.err;
    Json item = Json::parse(found.out)["result"][0];
    // Makes sure the name came through the XML and the search unchanged, so that the request is
    // judged on the same name as check.
    ASSERT_EQ(item["AppName"], name);
    std::vector<std::string> request = base;
    request.insert(request.end(), {"request", item.dump()});
    RunResult served = RunTessel(request);
    ASSERT_EQ(served.exit_code, 0) << served.err;
    // The request run exits 0 even when it refuses, so the verdict is read from served and must be
    // the opposite of check's.
    EXPECT_EQ(Json::parse(served.out)["served"], !refused_by_check) << name << "\n" << check.err;
  }
  // Agreement alone would also hold if both sides refused nothing or everything; 6 of the 11 names
  // rules that out.
  EXPECT_EQ(refused, 6);
}

TEST_F(ModuleCommands, RequestOfTheBrowserItemOpensTheLink) {
  // The item printed by one process is the request of the next, so it has to carry all that
  // serving it needs.
  Json found = Run(
      {"search-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "https://a.example/x?y=1"})"});
  Json out = Run({"request", found["result"][0].dump()});
  EXPECT_EQ(out["served"], true);
  EXPECT_EQ(out["callback"], nullptr);
  EXPECT_EQ(out["handler"], nullptr);
  EXPECT_EQ(
      out["opened"],
      Json::parse(R"(["https://nav.nimbo.example/jump?url=https%3A%2F%2Fa.example%2Fx%3Fy%3D1"])"));
}

TEST_F(ModuleCommands, RegisteredAppsReachTheirDemoHandler) {
  std::string reg = Fixture("register.json", kRegistrations);
  Json found = Run({"--register", reg, "search-action", R"({"Sticker": {"id": 7}})"});
  // Chat.Mute sorts before Chat.Stickers; both are code registrations.
  ASSERT_EQ(found["result"].size(), 2u);
  EXPECT_EQ(found["result"][0]["AppHanler"], 0);
  EXPECT_EQ(found["result"][1]["AppDes"], "Send a sticker");
  EXPECT_EQ(found["result"][1]["AppType"], 3);

  // Registrations are given per run, so the file is passed again for the handler to exist in the
  // process that serves the request.
  Json handled = Run({"--register", reg, "request", found["result"][1].dump(), "--cookie", "42"});
  EXPECT_EQ(handled, Json::parse(R"({"served": true, "callback": null,
      "handler": {"handler": 0, "cookie": 42, "data": {"Sticker": {"id": 7}}}, "opened": []})"));
  // A registration without a handler: type 3, nothing to call.
  Json silent = Run({"--register", reg, "request", found["result"][0].dump()});
  EXPECT_EQ(silent,
            Json::parse(R"({"served": true, "callback": null, "handler": null, "opened": []})"));
}

TEST_F(ModuleCommands, RegistrationsComeAfterTheConfigurationInListOrder) {
  // Two entries with the same group and app key, which the configuration also has: neither
  // replaces the other, and their actions are appended.
  std::string reg = Fixture("register.json", R"([
    {"group": "Share", "appKey": "Notes", "actions": ["First"]},
    {"group": "Share", "appKey": "Notes", "actions": ["Second", "Third"]}])");
  Json out = Run({"--register", reg, "meta", "--group", "Share.Notes"});
  EXPECT_EQ(out["result"], Json::parse(R"(["Text", "Url", "Share.text", "Share.url", "Share",
                                           "Text", "First", "Second", "Third"])"));
  Json without = Run({"--no-config", "--register", reg, "meta", "--group", "Share.Notes"});
  EXPECT_EQ(without["result"], Json::parse(R"(["First", "Second", "Third"])"));
}

TEST_F(ModuleCommands, NoConfigLeavesOnlyTheBuiltInApp) {
  // The built-in app takes OpenUrl but not Url, hence one empty search and one with id 0.
  EXPECT_EQ(Run({"--no-config", "search", R"({"Url": "u"})"}),
            Json::parse(R"({"found": false, "result": null})"));
  EXPECT_EQ(Ids(Run({"--no-config", "search-action", R"({"OpenUrl": "u"})"})["result"]),
            (std::vector<int>{0}));
}

TEST_F(ModuleCommands, OpenThroughTheBuiltInBrowserApp) {
  // Encoding works on UTF-8 bytes: ä is the two bytes C3 A4 and becomes %C3%A4, and the space
  // becomes %20 rather than a plus sign.
  Json out = Run({"open", "https://example.org/ä b"});
  EXPECT_EQ(out, Json::parse(R"({"found": true,
      "opened": ["https://nav.nimbo.example/jump?url=https%3A%2F%2Fexample.org%2F%C3%A4%20b"]})"));
  EXPECT_EQ(Run({"--no-config", "open", "https://a.example/"})["opened"].size(), 1u);
  // An empty address opens nothing.
  EXPECT_EQ(Run({"open", ""}), Json::parse(R"({"found": true, "opened": []})"));
}

// Indented, a list of what was opened closes at its own level, empty or not.
TEST_F(ModuleCommands, IndentedOpenedListsCloseAtTheirLevel) {
  // RunRaw, because Run accepts only one line of output. The text is compared whole, so
  // indentation and line ends count too.
  RunResult run = RunRaw({"--pretty", "open", "https://a.example/"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\n  \"found\": true,\n  \"opened\": [\n"
            "    \"https://nav.nimbo.example/jump?url=https%3A%2F%2Fa.example%2F\"\n  ]\n}\n");
  run = RunRaw({"--pretty", "open", ""});
  EXPECT_EQ(run.out, "{\n  \"found\": true,\n  \"opened\": []\n}\n");
}

TEST_F(ModuleCommands, StringsReplaceTheAddressTemplate) {
  // {URL} in the replacement marks where the percent-encoded address goes.
  std::string strings =
      Fixture("strings.json", R"({"platform": {"NavigateUrlPt2Nimbo": "nimbo://open?u={URL}"}})");
  Json out = Run({"--strings", strings, "open", "https://a.example/"});
  EXPECT_EQ(out["opened"], Json::parse(R"(["nimbo://open?u=https%3A%2F%2Fa.example%2F"])"));
}

TEST_F(ModuleCommands, RenderConfigWithoutProxyNamesTheStorageFolder) {
  for (std::vector<std::string> args : {std::vector<std::string>{"render-config"},
                                        std::vector<std::string>{"--no-config", "render-config"}}) {
    Json out = Run(args);
    // Appending an empty component adds the trailing separator that the printed storage path has.
    std::string storage = (data_ / "NimboApp" / "").string();  // with the separator
    EXPECT_EQ(out, Json({{"config", "proxy=\"\" storage=\"" + storage + "\""}}));
    // Rendering the configuration also creates the folder. The second round finds it already there
    // and must give the same result.
    EXPECT_TRUE(fs::is_directory(data_ / "NimboApp"));
  }
}

TEST_F(ModuleCommands, RenderConfigMasksTheProxyPassword) {
  // The password contains ", ", the text that also separates the proxy fields, so masking only up
  // to the next comma would leave "w0rd" visible.
  const std::string password = "pa55, w0rd";
  std::string proxy = Fixture("proxy.json", R"({"type": 4, "mode": 4, "settings": {
      "strProxy_Addr": "proxy.example", "wProxy_Port": 8080, "strProxy_UserName": "ann",
      "strProxy_Password": ")" + password + R"(", "strProxy_Domain": "CORP"}})");
  RunResult run = RunRaw({"--proxy", proxy, "render-config"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Searches the raw output, so the password may not show up anywhere in it. It has no character
  // that JSON would escape, so a plain text search is enough.
  EXPECT_EQ(run.out.find(password), std::string::npos) << run.out;
  Json out = Json::parse(run.out);
  std::string storage = (data_ / "NimboApp" / "").string();  // with the separator
  // The fields are type, address, port, user, password and domain. Type 4 is written as HTTP, and
  // below type 1 as SOCKS5.
  EXPECT_EQ(out["config"],
            "proxy=\"HTTP, proxy.example, 8080, ann, ***, CORP\" storage=\"" + storage + "\"");

  std::string socks = Fixture("socks.json", R"({"type": 1, "mode": 1,
      "settings": {"strProxy_Addr": "s.example", "wProxy_Port": 1080}})");
  // Missing fields stay as empty places between the commas; an absent password is left empty and
  // not shown as ***.
  EXPECT_EQ(Run({"--proxy", socks, "render-config"})["config"],
            "proxy=\"SOCKS5, s.example, 1080, , , \" storage=\"" + storage + "\"");
  // The client set to no proxy, or without a settings service: no proxy.
  std::string none =
      Fixture("none.json", R"({"type": 0, "mode": 4, "settings": {"strProxy_Addr": "x"}})");
  EXPECT_EQ(Run({"--proxy", none, "render-config"})["config"],
            "proxy=\"\" storage=\"" + storage + "\"");
}

TEST_F(ModuleCommands, RenderConfigMasksTheSystemProxyPassword) {
  // Mode 5 takes the proxy from the system block. The outer type 1 would read SOCKS5, while the
  // inner type 4 reads HTTP, so the result shows which one was used.
  std::string proxy = Fixture("system.json", R"({"type": 1, "mode": 5, "system": {"type": 4,
      "strProxy_Addr": "sys.example", "wProxy_Port": 3128, "strProxy_UserName": "bob",
      "strProxy_Password": "hunter2"}})");
  RunResult run = RunRaw({"--proxy", proxy, "render-config"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.find("hunter2"), std::string::npos) << run.out;
  // The system's proxy type decides the type text.
  EXPECT_EQ(Json::parse(run.out)["config"].get<std::string>().rfind(
                "proxy=\"HTTP, sys.example, 3128, bob, ", 0),
            0u)
      << run.out;
}

TEST_F(ModuleCommands, NonUtf8BytesSurviveTheRoundTrip) {
  RunResult run =
      RunRaw({"search-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "a\udcff\udc80b"})"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(R"("Data": {"OpenUrl": "a\udcff\udc80b"})"), std::string::npos) << run.out;
  // Read with tessel's own parser, because nlohmann's rejects lone surrogates. For the same reason
  // this test does not use Run.
  DataValue out = fromJson(run.out);
  // The literal is split before the b, since "\x80b" would be read as one longer hex escape.
  EXPECT_EQ(out.find("result")->element(0)->find("Data")->find("OpenUrl")->stringValue(),
            "a\xff\x80"
            "b");
}

TEST_F(ModuleCommands, PlatformFolderFromAFixture) {
  // Replaced before the first run, so both commands below see this folder and not the bundled
  // example.
  platform_ = ScratchDir("platform");
  // The nesting gives the names: Game is the group, Chess the app key, and the children of
  // MetaList are the actions.
  WriteText(platform_ / "NimboApp" / "MetaAppConfig.xml",
            "<C><Game><Chess><I><App id='9' name='Chess' view='board' disptype='1'/>"
            "<MetaList><Move/></MetaList></I></Chess></Game></C>");
  Json out = Run({"search", R"({"Context": {"Type": "Game.Chess", "Value": {"Move": "e4"}}})"});
  EXPECT_EQ(Ids(out["result"]), (std::vector<int>{9}));
  Json request = Run({"request", out["result"][0].dump()});
  EXPECT_EQ(request["callback"]["packagePath"], "platformmisc:NimboApp/Chess.app");
  EXPECT_EQ(request["callback"]["view"], "board");
  EXPECT_EQ(request["callback"]["data"], Json::parse(R"({"Move": "e4"})"));
}

TEST_F(ModuleCommands, MalformedConfigurationRegistersNothing) {
  platform_ = ScratchDir("platform");
  // The lambda runs while the arguments are evaluated, so the folder exists before the copy
  // starts; copy_file does not create missing folders.
  fs::copy_file(ExampleFilePath("check/malformed.xml"), [&] {
    fs::create_directories(platform_ / "NimboApp");
    return platform_ / "NimboApp" / "MetaAppConfig.xml";
  }());
  RunResult run = RunRaw({"search", R"({"Text": "x"})"});
  // A configuration that cannot be parsed does not stop the command: the search runs without its
  // apps and exits 0, and a note on stderr tells of it. That note is why Run cannot be used here.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Json::parse(run.out), Json::parse(R"({"found": false, "result": null})"));
  EXPECT_NE(run.err.find("tessel: note: "), std::string::npos) << run.err;
}

TEST(ModuleDefaults, BundledPlatformAndPerUserDataFolder) {
  // The scratch HOME of the runner holds the default data folder.
  RunResult run = RunTessel({"render-config"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string config = Json::parse(run.out)["config"];
  std::string under_home = (fs::path(".local") / "share" / "tessel" / "NimboApp" / "").string();
  // The added quote closes the storage value, so the folder must be the end of the path and not
  // just a part of it.
  EXPECT_NE(config.find(under_home + "\""), std::string::npos) << config;

  fs::path xdg = ScratchDir("xdg");
  // XDG_DATA_HOME moves the data folder. The two results below also show that the bundled platform
  // was found without --platform-dir.
  run = RunTessel({"search", R"({"Context": {"Type": "Share", "Value": {"Share": {"url": "u"}}}})"},
                  {{"XDG_DATA_HOME", xdg.string()}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["result"].size(), 2u);
  // A search is enough to create the data folder; it does not take render-config.
  EXPECT_TRUE(fs::is_directory(xdg / "tessel" / "NimboApp"));
#if defined(_WIN32)
  // Windows' own per-user data folder comes before HOME.
  fs::path local = ScratchDir("local");
  run = RunTessel({"render-config"}, {{"LOCALAPPDATA", local.string()}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_directory(local / "tessel" / "NimboApp"));
#endif
}

TEST(ModuleDefaults, CheckOfTheBundledExampleIsClean) {
  // With --strict and no FILE, the note about the default file must be the only output on both
  // streams together.
  RunResult quiet = RunTessel({"check", "--strict"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out + quiet.err,
            "tessel: note: no FILE given: checking " +
                (ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml").string() + "\n");
  RunResult run = RunTessel({"check", "--report"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  Json report = Json::parse(run.out);
  EXPECT_EQ(report["wellFormed"], true);
  // The number of items in the bundled configuration; it has to change along with that file.
  EXPECT_EQ(report["items"], 12);
  EXPECT_EQ(report["warnings"], Json::array());
  EXPECT_EQ(report["file"], (ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml").string());
}

using cli::PathFromUtf8;
using cli::Utf8Of;

// Paths travel as UTF-8 on every system: in arguments, in the folders the
// platform is given, and in what tessel reports.
TEST(Utf8Paths, FoldersAndFilesKeepTheirCharacters) {
  // The names are written as UTF-8 bytes in hex escapes, so they do not depend on the encoding of
  // this source file. They cover two-byte characters, the three-byte euro sign and a space.
  fs::path root = ScratchDir("utf8");
  fs::path platform = root / PathFromUtf8("pl\xc3\xa1tform \xe2\x82\xac");
  fs::path data = root / PathFromUtf8("d\xc3\xa4t\xc3\xa4");
  fs::path config = platform / "NimboApp" / "MetaAppConfig.xml";
  fs::create_directories(config.parent_path());
  fs::copy_file(ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml", config);
  // Utf8Of and not string(), which on Windows gives the narrow system encoding and could lose
  // characters such as the euro sign.
  const std::vector<std::string> folders = {"--platform-dir", Utf8Of(platform), "--data-dir",
                                            Utf8Of(data)};

  std::vector<std::string> args = folders;
  args.insert(args.end(),
              {"search", R"({"Context": {"Type": "Share", "Value": {"Share": {"url": "u"}}}})"});
  RunResult run = RunTessel(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Two matches, as with the bundled platform under its usual path, since the file is a copy of
  // that configuration.
  EXPECT_EQ(Json::parse(run.out)["result"].size(), 2u) << "the configuration was not read";

  args = folders;
  args.push_back("render-config");
  run = RunTessel(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(Json::parse(run.out)["config"].get<std::string>().find(Utf8Of(data / "NimboApp" / "")),
            std::string::npos)
      << run.out;
  // The printed path alone could be right while the folder was made under a garbled name, so the
  // disk is checked as well.
  EXPECT_TRUE(fs::is_directory(data / "NimboApp"));

  run = RunTessel({"check", "--report", Utf8Of(config)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["file"], Utf8Of(config));
}

}  // namespace
}  // namespace tessel::e2e
