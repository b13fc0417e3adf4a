// What a person or a script expects of a command-line program: standard
// input, warnings about likely typos, output for a terminal and for a pipe,
// help, and secrets kept out of everything printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tessel/json.h"
#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the program through the RunTessel helpers and checks the exit code, standard output and
// standard error it leaves, largely from tables of cases looped over inside a test. Inputs are
// written to scratch files or fed to standard input, and WithFolders adds the example platform
// folder and a data folder where a command needs them. Output is compared as exact text, or parsed
// as JSON where only the content matters. Where two routes must agree, such as a file and standard
// input or a pipe and a terminal, one run serves as the expectation for the other.
std::vector<std::string> WithFolders(const fs::path& data, std::vector<std::string> args) {
  // The folder options land in front of both the global options a case starts with and its
  // command. The list is taken by value, so the case tables stay unchanged and can be used for a
  // second run.
  args.insert(args.begin(),
              {"--platform-dir", ExamplePlatformDir().string(), "--data-dir", data.string()});
  return args;
}

// Counts line ends, not lines: a document printed with its final newline gives 1, while the same
// text without it gives 0.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// An empty expected text skips only the comparison with a literal; the comparison with the run
// that reads a file is made for each case.
struct StdinCase {
  const char* name;
  std::vector<std::string> args;  // "-" or "@-" where the input goes
  std::string input;
  std::string expected;  // the document printed; empty: what the same text as a file gives
};

// "-" and "@-" read standard input wherever a JSON text or a file is taken,
// and give what the same text in a file gives.
TEST(StandardInput, TakesTheTextOfEveryInput) {
  const std::string item =
      R"({"AppID": 110, "AppName": "MailComposer", "AppView": "compose", "AppType": 1,)"
      R"( "Data": {"Url": "u"}})";
  // The written-out results show the input at work: --cookie 3 comes back as "cookie": 3, and the
  // address "a b" fills {URL} as a%20b.
  const std::vector<StdinCase> cases = {
      {"query", {"search-action", "--app-key", "NimboBrowser", "-"}, R"({"OpenUrl": "u"})", ""},
      {"query_at", {"search", "@-"}, R"({"Nothing": 1})", R"({"found": false, "result": null})"},
      {"item",
       {"request", "-", "--cookie", "3"},
       item,
       R"({"served": true, "callback": {"served": 1, "cookie": 3, "appId": 110, "packagePath":)"
       R"( "platformmisc:NimboApp/MailComposer.app", "view": "compose", "appType": 1, "data":)"
       R"( {"Url": "u"}}, "handler": null, "opened": []})"},
      {"register",
       {"--register", "-", "meta", "--group", "Chat", "--app-key", "Stickers"},
       R"([{"group": "Chat", "appKey": "Stickers", "actions": ["Sticker"]}])",
       R"({"ok": true, "result": ["Sticker"]})"},
      {"proxy",
       {"--proxy", "-", "render-config"},
       R"({"type": 4, "mode": 4, "settings": {"strProxy_Addr": "a", "strProxy_Password": "p"}})",
       ""},
      {"strings",
       {"--strings", "-", "open", "a b"},
       R"({"platform": {"NavigateUrlPt2Nimbo": "nimbo://open?u={URL}"}})",
       R"({"found": true, "opened": ["nimbo://open?u=a%20b"]})"},
  };
  for (const StdinCase& c : cases) {
    // Both runs of a case share this folder, because a document such as that of render-config
    // holds the folder's path and could otherwise differ between them.
    fs::path data = ScratchDir("data");
    RunResult run = RunTesselWithInput(WithFolders(data, c.args), c.input);
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    if (!c.expected.empty()) {
      EXPECT_EQ(run.out, c.expected + "\n") << c.name;
    }
    // The same text from a file, into the same data folder.
    const fs::path file = ScratchDir("inputs") / "input.json";
    WriteText(file, c.input);
    // A file option takes the file's name, QUERY and ITEM "@" and the name.
    std::vector<std::string> from_file = c.args;
    for (std::size_t i = 0; i < from_file.size(); ++i) {
      if (from_file[i] != "-" && from_file[i] != "@-") continue;
      // The argument before "-" decides the form. In {"--proxy", "-", "render-config"} it starts
      // with "--", so the plain file name goes in; in {"request", "-", ...} it does not, so "@"
      // and the name go in. An "@-" always becomes "@" and the name. The test i > 0 guards the
      // look at the previous element.
      const bool option = from_file[i] == "-" && i > 0 && from_file[i - 1].rfind("--", 0) == 0;
      from_file[i] = (option ? "" : "@") + file.string();
    }
    RunResult same = RunTessel(WithFolders(data, from_file));
    EXPECT_EQ(same.exit_code, 0) << c.name << ": " << same.err;
    EXPECT_EQ(run.out, same.out) << c.name;
    // Standard output is no terminal here, so the document must be a single line with one newline
    // at its end.
    EXPECT_EQ(Lines(run.out), 1u) << c.name;
  }
}

// A NUL byte ends neither the text nor the value read from standard input.
TEST(StandardInput, ANulByteAfterTheValueIsMoreText) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL; a plain literal turned into a string would end
  // there. In the first two inputs the value is complete, so the NUL counts as further text: 123
  // fills columns 1 to 3 and the NUL stands at 4, and the object fills 1 to 16 and the NUL stands
  // at 17. In the third the array is still open, so the NUL itself is the error. A digit right
  // after \0 would become part of the escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"123\0"s, "line 1, column 4: more text after the JSON value"},
      {"{\"OpenUrl\": \"x\"}\0{garbage"s, "line 1, column 17: more text after the JSON value"},
      {"[1,\0]"s, "line 1, column 4: a NUL byte, which JSON text cannot hold"},
  };
  for (const auto& [input, error] : cases) {
    fs::path data = ScratchDir("data");
    RunResult run = RunTesselWithInput(
        WithFolders(data, {"search-action", "--app-key", "NimboBrowser", "-"}), input);
    EXPECT_EQ(run.exit_code, 2) << error;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tessel: QUERY (standard input): invalid JSON at " + error + "\n");
  }
}

// Covers both outcomes of check on standard input: a report with exit code 0, and a syntax error
// with exit code 1.
TEST(StandardInput, ChecksAConfigurationFile) {
  const std::string config = ReadText(ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml");
  RunResult run = RunTesselWithInput({"check", "--report", "-"}, config);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // This is the number of items in the example configuration, so adding or removing one there
  // means changing it here.
  EXPECT_EQ(Json::parse(run.out)["items"], 12);
  EXPECT_EQ(Json::parse(run.out)["file"], "standard input");
  // The text stops inside a tag on its second line. Only the name and line number at the start of
  // the message are compared, which leaves the column and the wording open.
  run = RunTesselWithInput({"check", "-"}, "<MetaApp>\n<Group");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.rfind("standard input:2:", 0), 0u) << run.err;
}

// An empty list of warnings demands an empty standard error, so a case can also show that an input
// draws no warning.
struct WarningCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> warnings;  // each line of stderr, in order
};

// A member the module does not read is sent all the same, with a warning
// that names it and the key it likely meant.
TEST(InputWarnings, NameUnknownMembersAndSendTheInputAsItIs) {
  // Warnings follow key order, not the order of the text: in item_case "appid" is written first,
  // but "Extra" is reported first because capitals sort before small letters. "Extra" resembles no
  // known key and so gets no suggestion. The list is not const because the strings case is added
  // below.
  std::vector<WarningCase> cases = {
      {"item_typo",
       {"request", R"({"AppType": 3, "AppHandler": 1, "Data": {"OpenUrl": "u"}})"},
       {"tessel: warning: ITEM: member \"AppHandler\" is not read by the module (sent as it "
        "is); did you mean \"AppHanler\"?"}},
      {"item_case",
       {"request", R"({"appid": 1, "Extra": true, "Data": {"k": 1}})"},
       {"tessel: warning: ITEM: member \"Extra\" is not read by the module (sent as it is)",
        "tessel: warning: ITEM: member \"appid\" is not read by the module (sent as it is); did "
        "you mean \"AppID\"?"}},
      {"context_typo",
       {"search", R"({"Contxt": {"Type": "Share", "Value": {"Url": "u"}}})"},
       {"tessel: warning: QUERY: member \"Contxt\" is search data, not a context; did you mean "
        "\"Context\"?"}},
      {"context_item",
       {"search", R"({"Context": {"Tyep": "Share", "Value": {"Url": "u"}}})"},
       {"tessel: warning: QUERY: \"Context\": member \"Tyep\" is not read by the module (sent "
        "as it is); did you mean \"Type\"?"}},
      {"context_element",
       {"search", R"({"Context": [{"Type": "Share", "Vaule": 1}]})"},
       {"tessel: warning: QUERY: \"Context\" element 1: member \"Vaule\" is not read by the "
        "module (sent as it is); did you mean \"Value\"?"}},
      {"clean_item", {"request", R"({"AppID": 1, "AppHanler": 0, "Data": null})"}, {}},
      // Other members of a query are the data of the fallback search.
      {"fallback_data", {"search", R"({"Url": "u", "Share": {"url": "u"}})"}, {}},
      // A query by action holds meta names only: nothing to warn about.
      {"by_action", {"search-action", R"({"AppHandler": 1})"}, {}},
  };
  // Only near misses draw a warning in this file: "Platform" for the table and
  // "NavigateUrlPt2Nimb" for the key. "Other" and the table "chat" pass without one.
  const fs::path strings = ScratchDir("inputs") / "strings.json";
  WriteText(strings, R"({"Platform": {"x": "y"}, "platform": {"NavigateUrlPt2Nimb": "t{URL}",)"
                     R"( "Other": "z"}, "chat": {"NavigateUrlPt2Nimbo": "w"}})");
  // Added apart from the others because its arguments hold the path of the file just written.
  cases.push_back(
      {"strings",
       {"--strings", strings.string(), "open", "u"},
       {"tessel: warning: strings: table \"Platform\" is not read by the module; did you mean "
        "\"platform\"?",
        "tessel: warning: strings: table \"platform\": \"NavigateUrlPt2Nimb\" is not read by the "
        "module; did you mean \"NavigateUrlPt2Nimbo\"?"}});
  for (const WarningCase& c : cases) {
    fs::path data = ScratchDir("data");
    RunResult run = RunTessel(WithFolders(data, c.args));
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    std::string expected;
    for (const std::string& line : c.warnings) expected += line + "\n";
    // Comparing the whole of standard error makes an extra, missing or reordered warning fail, not
    // just a changed one.
    EXPECT_EQ(run.err, expected) << c.name;
    EXPECT_EQ(Lines(run.out), 1u) << c.name;
  }
  // What is sent does not change: the mistyped handler key reaches nothing.
  fs::path data = ScratchDir("data");
  RunResult run = RunTessel(WithFolders(
      data, {"request", R"({"AppType": 3, "AppHandler": 1, "Data": {"OpenUrl": "u"}})"}));
  EXPECT_EQ(run.out, "{\"served\": true, \"callback\": null, \"handler\": null, \"opened\": []}\n");
}

// The fields are chosen to collide with one another or with the surrounding text; the port, type
// and mode are the same for each case and are written in the test.
struct MaskCase {
  const char* name;
  std::string password;
  std::string address;
  std::string user;
  std::string domain;
};

// Gives the text as a JSON string with its quotes and escapes, so that a password such as the one
// holding quotes and commas can be pasted into the file and still be read back unchanged.
std::string JsonText(const std::string& text) {
  return Json(text).dump();
}

// The password field is masked by its place in the text: nothing else
// changes, whatever the password's length or text.
TEST(ProxyPassword, MaskedByItsPlaceOnly) {
  // Replacing the password wherever it occurs would fail here: with password "ox", user "ox" and
  // domain "box" the end must read "ox, ***, box", not "***, ***, b***".
  const std::vector<MaskCase> cases = {
      {"one_character", "e", "proxy.example", "ann", "CORP"},
      {"two_characters", "ox", "proxy.example", "ox", "box"},
      {"sixty_four_characters", std::string(64, 'x'), "x", "xx", "x"},
      {"equal_to_the_user_name", "ann", "proxy.example", "ann", "CORP"},
      {"equal_to_the_address", "proxy.example", "proxy.example", "ann", ""},
      {"equal_to_the_domain", "CORP", "proxy.example", "", "CORP"},
      {"part_of_the_storage_folder", "NimboApp", "a", "u", "d"},
      {"with_separators_and_quotes", ", \" storage=\"", "a", "u", "d"},
      {"the_mask_itself", "***", "a", "***", "d"},
  };
  for (const MaskCase& c : cases) {
    fs::path data = ScratchDir("data");
    fs::path proxy = ScratchDir("inputs") / "proxy.json";
    WriteText(proxy, R"({"type": 4, "mode": 4, "settings": {"strProxy_Addr": )" +
                         JsonText(c.address) + R"(, "wProxy_Port": 8080, "strProxy_UserName": )" +
                         JsonText(c.user) + R"(, "strProxy_Password": )" + JsonText(c.password) +
                         R"(, "strProxy_Domain": )" + JsonText(c.domain) + "}}");
    RunResult run = RunTessel(WithFolders(data, {"--proxy", proxy.string(), "render-config"}));
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    // Joining an empty last part gives the path its closing separator, which the printed storage
    // folder has too.
    const std::string storage = (data / "NimboApp" / "").string();
    // Parsing first undoes the JSON escapes, so the quotes inside the value are compared as plain
    // characters. An empty user or domain still keeps its separators, which holds the mask in the
    // fifth place.
    EXPECT_EQ(Json::parse(run.out)["config"], "proxy=\"HTTP, " + c.address + ", 8080, " + c.user +
                                                  ", ***, " + c.domain + "\" storage=\"" + storage +
                                                  "\"")
        << c.name;
  }
}

// The settings come from the "system" object here. Address, user and password are all "bob", yet
// only the fifth field is masked; the domain is absent and leaves an empty last field.
TEST(ProxyPassword, SystemProxyMaskedByItsPlace) {
  fs::path data = ScratchDir("data");
  fs::path proxy = ScratchDir("inputs") / "proxy.json";
  WriteText(proxy,
            R"({"type": 1, "mode": 5, "system": {"type": 4, "strProxy_Addr": "bob",)"
            R"( "wProxy_Port": 3128, "strProxy_UserName": "bob", "strProxy_Password": "bob"}})");
  RunResult run = RunTessel(WithFolders(data, {"--proxy", proxy.string(), "render-config"}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["config"], "proxy=\"HTTP, bob, 3128, bob, ***, \" storage=\"" +
                                                (data / "NimboApp" / "").string() + "\"");
}

struct ProxyErrorCase {
  const char* name;
  std::string file;
  std::string error;  // what follows "tessel: FILE: "
};

// An error about a proxy file names the member's path and the kind it
// expects, and repeats nothing of the file that it does not know: no value,
// no unknown member name, no text near a syntax error.
TEST(ProxyPassword, FileErrorsRepeatNothingOfTheFile) {
  // Digits alone let the same text serve as a number, the end of a bare word, a member name or a
  // password. Its eight characters also enter into the expected columns, so a change of length
  // moves them.
  const std::string secret = "73615243";
  // In the password cases under "settings" the value starts at column 36. The overflowing number
  // has eight digits, "e" and "999", and is reported at its last character, 47. With an opening
  // quote at 36 the digits fill 37 to 44, so the control character and the cut-off end are both at
  // 45. In unknown_top_member the secret name is written second but counts as member 1, because
  // "s" sorts before "type".
  const std::vector<ProxyErrorCase> cases = {
      {"number_overflow", R"({"settings": {"strProxy_Password": )" + secret + "e999}}",
       "invalid JSON at line 1, column 47: a number beyond the range of a double"},
      {"bare_word", R"({"settings": {"strProxy_Password": s)" + secret + "}}",
       "invalid JSON at line 1, column 36: not a JSON value (a string needs double quotes)"},
      {"unknown_member_is_a_secret", R"({"settings": {")" + secret + R"(": "x"}})",
       "proxy: \"settings\": member 1 (in key order) is none of \"strProxy_Addr\", "
       "\"wProxy_Port\", \"strProxy_UserName\", \"strProxy_Password\", \"strProxy_Domain\""},
      {"unknown_top_member", R"({"type": 4, "s)" + secret + R"(": 1})",
       "proxy: member 1 (in key order) is none of \"type\", \"mode\", \"settings\", \"system\""},
      {"port_out_of_range", R"({"settings": {"wProxy_Port": )" + secret + "}}",
       "proxy: \"settings\": \"wProxy_Port\": expected a whole number from 0 to 65535, found "
       "one out of that range"},
      {"password_not_text", R"({"system": {"strProxy_Password": )" + secret + "}}",
       "proxy: \"system\": \"strProxy_Password\": expected a string, found an integer"},
      {"password_not_utf8", R"({"settings": {"strProxy_Password": ")" + secret + R"(\udc80"}})",
       "proxy: \"settings\": \"strProxy_Password\": is not UTF-8 text"},
      {"control_character", "{\"settings\": {\"strProxy_Password\": \"" + secret + "\x01\"}}",
       "invalid JSON at line 1, column 45: a control character in a string (write it as an "
       "escape)"},
      {"cut_off", R"({"settings": {"strProxy_Password": ")" + secret,
       "invalid JSON at line 1, column 45: a string without its closing quote"},
  };
  for (const ProxyErrorCase& c : cases) {
    fs::path data = ScratchDir("data");
    fs::path proxy = ScratchDir("inputs") / "proxy.json";
    WriteText(proxy, c.file);
    RunResult run = RunTessel(WithFolders(data, {"--proxy", proxy.string(), "render-config"}));
    EXPECT_EQ(run.exit_code, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // The path of the proxy file is the one part of the message that comes from the run; the rest
    // is fixed text.
    EXPECT_EQ(run.err, "tessel: " + proxy.string() + ": " + c.error + "\n") << c.name;
    // Stated apart from the exact comparison, so that an expected message edited to include the
    // secret still fails.
    EXPECT_EQ(run.err.find(secret), std::string::npos) << c.name;
  }
}

// A template that repeats the address stops with an error, at once and
// within bounded memory, instead of growing without end.
TEST(OpenAddress, FilledTemplateIsBounded) {
  fs::path data = ScratchDir("data");
  fs::path strings = ScratchDir("inputs") / "strings.json";
  std::string pattern;
  // The address has 100,020 characters, so 20,000 copies would come to about two billion. The
  // limit is passed at the 168th copy at the latest: 167 copies make 16,703,340 characters and 168
  // make 16,803,360.
  for (int i = 0; i < 20000; ++i) pattern += "{URL}";
  // The pattern holds nothing that JSON needs escaped, so it can be pasted between the quotes as
  // it is.
  WriteText(strings, R"({"platform": {"NavigateUrlPt2Nimbo": ")" + pattern + "\"}}");
  RunResult run = RunTessel(WithFolders(data, {"--strings", strings.string(), "open",
                                               "https://example.org/" + std::string(100000, 'a')}));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tessel: the filled address template would be longer than 16777216 characters, the "
            "template formatter's limit\n");
}

TEST(Help, EveryCommandShowsAnExampleAndTheGlobalOptions) {
  RunResult all = RunTessel({"help"});
  ASSERT_EQ(all.exit_code, 0);
  EXPECT_EQ(all.out, RunTessel({"--help"}).out);
  // The list is kept by hand: a new command is covered only once its name is added here.
  for (const char* command : {"search", "search-action", "meta", "request", "open", "render-config",
                              "check", "explain", "explain-action", "diff", "version", "help"}) {
    RunResult own = RunTessel({"help", command});
    ASSERT_EQ(own.exit_code, 0) << command;
    EXPECT_EQ(own.out, RunTessel({command, "--help"}).out) << command;
    EXPECT_NE(own.out.find(std::string("Example:\n  tessel ")), std::string::npos) << own.out;
    EXPECT_NE(own.out.find("Global options:\n"), std::string::npos) << command;
    EXPECT_NE(own.out.find("\n  --platform-dir DIR"), std::string::npos) << command;
    EXPECT_EQ(own.out.find("Exit codes"), std::string::npos) << command << ": footer repeated";
  }
  EXPECT_NE(RunTessel({"help", "search"}).out.find(R"(tessel search '{"Context": {"Type": )"),
            std::string::npos);
  // The footer about exit codes comes once, in the program's own help.
  std::size_t first = all.out.find("Exit codes");
  // Stops here when the footer is absent, since the search below starts just after the place
  // found.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(all.out.find("Exit codes", first + 1), std::string::npos);
}

// Indentation stops growing past kIndentDepthLimit levels, in the program's
// documents as in toJson: a request whose data nests 30,000 levels (60 KB)
// prints a few megabytes indented, not gigabytes.
TEST(IndentedOutput, DeepDataStaysWithinASmallMultipleOfOneLine) {
  std::string deep;
  // Each round opens an object and an array, so 15,000 rounds give 30,000 levels. The space after
  // the colon matches the program's one-line style, which lets the text be found unchanged in the
  // compact output.
  for (int i = 0; i < 15'000; ++i) deep += "{\"a\": [";
  deep += "1";
  for (int i = 0; i < 15'000; ++i) deep += "]}";
  const fs::path item = ScratchDir("inputs") / "item.json";
  // The item goes through a file because its data alone exceeds 135,000 characters, more than
  // Linux by default accepts in one argument.
  WriteText(item, R"({"AppID": 110, "AppName": "MailComposer", "AppView": "compose", "AppType": 1,)"
                  R"( "Data": )" +
                      deep + "}");
  fs::path data = ScratchDir("data");
  RunResult compact = RunTessel(WithFolders(data, {"--compact", "request", "@" + item.string()}));
  RunResult pretty = RunTessel(WithFolders(data, {"--pretty", "request", "@" + item.string()}));
  ASSERT_EQ(compact.exit_code, 0) << compact.err;
  ASSERT_EQ(pretty.exit_code, 0) << pretty.err;
  // Without this, output that dropped part of the data could meet the size limit below for the
  // wrong reason.
  ASSERT_NE(compact.out.find(deep), std::string::npos) << "the data is not printed in full";
  std::size_t longest = 0;
  // Measures the leading spaces of each line after the first, which is the opening brace alone.
  // The walk stops when the newline found is the last character, so it relies on the output ending
  // with one.
  for (std::size_t at = pretty.out.find('\n'); at + 1 < pretty.out.size();
       at = pretty.out.find('\n', at + 1)) {
    longest = std::max(longest, pretty.out.find_first_not_of(' ', at + 1) - (at + 1));
  }
  // Each level indents by two spaces, and the data nests far deeper than the limit, so the widest
  // indentation must equal the cap exactly.
  EXPECT_EQ(longest, 2 * kIndentDepthLimit);
  // A character of the compact form accounts for at most itself, one newline and 2 *
  // kIndentDepthLimit spaces, which gives the factor.
  EXPECT_LE(pretty.out.size(), compact.out.size() * (2 + 2 * kIndentDepthLimit));
  // The opening of the data and the line of its innermost value.
  EXPECT_NE(pretty.out.find("\n    \"data\": {\n      \"a\": [\n"), std::string::npos);
  EXPECT_NE(pretty.out.find("\n" + std::string(2 * kIndentDepthLimit, ' ') + "1\n"),
            std::string::npos);
}

#if !defined(_WIN32)
// terminal picks how the program is run; pretty and colour are what the output must then look
// like.
struct TerminalCase {
  const char* name;
  std::vector<std::string> options;
  Environment env;
  bool terminal;
  bool pretty;
  bool colour;
};

// Indented for a person at a terminal, one line for a program; colour only
// on a terminal, never with NO_COLOR set.
TEST(TerminalOutput, PrettyAndColourOnlyWhereTheyBelong) {
  // An empty NO_COLOR counts as not set, and a dumb terminal loses colour but keeps indentation.
  // Where --compact meets a terminal, NO_COLOR is set too, so the line can be compared as plain
  // text.
  const std::vector<TerminalCase> cases = {
      {"terminal", {}, {}, true, true, true},
      {"terminal_no_color", {}, {{"NO_COLOR", "1"}}, true, true, false},
      {"terminal_empty_no_color", {}, {{"NO_COLOR", ""}}, true, true, true},
      {"terminal_dumb", {}, {{"TERM", "dumb"}}, true, true, false},
      {"terminal_compact", {"--compact"}, {{"NO_COLOR", "1"}}, true, false, false},
      {"pipe", {}, {}, false, false, false},
      {"pipe_pretty", {"--pretty"}, {}, false, true, false},
      {"pipe_compact", {"--compact"}, {}, false, false, false},
  };
  // Both texts hold the same document with members in key order. An empty array stays "[]" on its
  // line even when indented.
  const std::string compact =
      R"({"found": true, "result": [{"AppDes": "", "AppHanler": 1, "AppID": 0, "AppName": "",)"
      R"( "AppType": 3, "AppView": "", "Data": {"OpenUrl": "u", "x": []}}]})";
  const std::string pretty = R"({
  "found": true,
  "result": [
    {
      "AppDes": "",
      "AppHanler": 1,
      "AppID": 0,
      "AppName": "",
      "AppType": 3,
      "AppView": "",
      "Data": {
        "OpenUrl": "u",
        "x": []
      }
    }
  ]
})";
  for (const TerminalCase& c : cases) {
    fs::path data = ScratchDir("data");
    std::vector<std::string> args = c.options;
    args.insert(args.end(),
                {"search-action", "--app-key", "NimboBrowser", R"({"OpenUrl": "u", "x": []})"});
    args = WithFolders(data, args);
    RunResult run = c.terminal ? RunTesselOnTerminal(args, c.env) : RunTessel(args, c.env);
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    // Colour shows as terminal escape sequences, which begin with these two characters; a single
    // one anywhere counts as coloured.
    const bool coloured = run.out.find("\x1b[") != std::string::npos;
    EXPECT_EQ(coloured, c.colour) << c.name << ": " << run.out;
    if (!coloured) {
      EXPECT_EQ(run.out, (c.pretty ? pretty : compact) + "\n") << c.name;
    } else {
      // Coloured output is sampled rather than compared whole: names in bold blue, true in yellow,
      // strings in green and numbers in cyan, each followed by a reset.
      EXPECT_NE(run.out.find("\x1b[1;34m\"found\"\x1b[0m: \x1b[0;33mtrue\x1b[0m"),
                std::string::npos)
          << run.out;
      EXPECT_NE(run.out.find("\x1b[0;32m\"u\"\x1b[0m"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("\x1b[0;36m1\x1b[0m"), std::string::npos) << run.out;
      // Colour must not change the layout. The indented text above has 17 lines but 16 newlines,
      // as it lacks the final one that the program prints.
      EXPECT_EQ(Lines(run.out), Lines(pretty) + 1) << c.name;
    }
  }
}

// The opening lines prove the indentation, and the comparison of parsed documents proves that a
// terminal changes the form of the report and not its content.
TEST(TerminalOutput, CheckReportsAreIndentedToo) {
  const std::string file = (ExamplePlatformDir() / "NimboApp" / "MetaAppConfig.xml").string();
  RunResult run = RunTesselOnTerminal({"check", "--report", file}, {{"NO_COLOR", "1"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\n  \"errors\": [],\n", 0), 0u) << run.out;
  EXPECT_EQ(Json::parse(run.out), Json::parse(RunTessel({"check", "--report", file}).out));
}

// explain --json follows the output style as every other document does.
TEST(TerminalOutput, ExplanationsAreIndentedToo) {
  const std::vector<std::string> explain = {"explain", "--json", R"({"OpenUrl": "u"})"};
  // Puts the options in front of the command and leaves the shared argument list as it was.
  const auto with = [&explain](std::vector<std::string> options) {
    options.insert(options.end(), explain.begin(), explain.end());
    return options;
  };
  const RunResult piped = RunTessel(explain);
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(Lines(piped.out), 1u) << piped.out;
  // Two ways to the same form: a terminal with no style option, and a pipe with --pretty.
  for (const RunResult& indented :
       {RunTesselOnTerminal(explain, {{"NO_COLOR", "1"}}), RunTessel(with({"--pretty"}))}) {
    ASSERT_EQ(indented.exit_code, 0) << indented.err;
    EXPECT_EQ(indented.out.rfind("{\n  \"context\": ", 0), 0u) << indented.out;
    EXPECT_EQ(Json::parse(indented.out), Json::parse(piped.out));
  }
  // --compact overrules the terminal, and the result must equal the piped output byte for byte,
  // final newline included.
  const RunResult compact = RunTesselOnTerminal(with({"--compact"}), {{"NO_COLOR", "1"}});
  EXPECT_EQ(compact.out, piped.out);
}

// Errors and help go where they always go, whatever standard output is.
TEST(TerminalOutput, ErrorsStayOneLineOnStandardError) {
  // Only standard output's side is empty here: the message, its suggestion included, is compared
  // exactly, so indentation or colour codes in it would fail.
  RunResult run = RunTesselOnTerminal({"serch", "{}"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tessel: unknown command 'serch'; did you mean \"search\"? (see 'tessel help')\n");
}
#endif

}  // namespace
}  // namespace tessel::e2e
