// The command line itself: help, and bad input that stops tessel before it
// sets anything up. None of these needs the module.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "tessel_runner.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

// Looks for each command in the program's help, then asks that command for its own help, so a
// command that is listed but has no help text fails here too.
TEST(CommandLine, HelpForTheProgramAndEveryCommand) {
  RunResult run = RunTessel({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* command :
       {"search", "search-action", "meta", "request", "open", "render-config", "check"}) {
    // The two spaces before and the one after tie the match to a whole name in the list: "  search
    // " is not found in "  search-action ".
    EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    RunResult own = RunTessel({command, "--help"});
    EXPECT_EQ(own.exit_code, 0) << command;
    EXPECT_NE(own.out.find(std::string("Usage: tessel ") + command), std::string::npos) << own.out;
  }
  for (const char* option : {"--platform-dir", "--data-dir", "--no-config", "--register", "--proxy",
                             "--strings", "--module"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

// One row of the table below: a command line that must be refused and how the complaint begins.
struct BadInput {
  // Also the last part of the test's name in GoogleTest, so it must be unique in the table and
  // hold just letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;  // "{F}" stands for the fixture folder
  std::string error;              // the start of the one line on stderr
};

// GoogleTest finds this overload through the argument's namespace and shows the row's name in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// Empty, since the rows carry the data and each test makes its own folders; TEST_P needs a fixture
// type to hang the parameter on.
class BadInputTest : public ::testing::TestWithParam<BadInput> {};

// Puts the folder's path in place of each "{F}". The search starts again from the beginning after
// a replacement, so the loop ends only if `dir` itself does not contain "{F}".
std::string Expand(std::string text, const fs::path& dir) {
  for (std::size_t at = text.find("{F}"); at != std::string::npos; at = text.find("{F}")) {
    text.replace(at, 3, dir.string());
  }
  return text;
}

// One line on stderr, exit 2, nothing on stdout, and nothing done: the data
// folder stays empty.
TEST_P(BadInputTest, StopsWithOneLineAndExitTwo) {
  // Every row writes the full set of fixture files, whichever of them it uses, so a row can be run
  // alone and in any order.
  const BadInput& c = GetParam();
  fs::path inputs = ScratchDir("inputs");
  WriteText(inputs / "broken.json", "[{\"group\": \"G\",\n  \"appKey\": }]");
  // Valid JSON with the right member, but an object where a list of registrations is wanted.
  WriteText(inputs / "object.json", "{\"group\": \"G\"}");
  WriteText(inputs / "no-group.json", "[{\"appKey\": \"K\"}]");
  WriteText(inputs / "misspelt.json", "[{\"group\": \"G\", \"appkey\": \"K\"}]");
  // 64 bytes, one more than the 63 that the error message allows, so the row tests the limit
  // itself.
  WriteText(inputs / "long-group.json",
            "[{\"group\": \"" + std::string(64, 'g') + "\", \"appKey\": \"K\"}]");
  std::string actions = "[";
  // Builds "a0" to "a64", which is 65 actions and one over the limit of 64. The comma goes before
  // each item but the first, because i is 0 there.
  for (int i = 0; i < 65; ++i) actions += (i ? ",\"a" : "\"a") + std::to_string(i) + "\"";
  WriteText(inputs / "many-actions.json",
            "[{\"group\": \"G\", \"appKey\": \"K\", \"actions\": " + actions + "]}]");
  // 16 bytes against a limit of 15, again the first length that is refused.
  WriteText(inputs / "long-action.json", "[{\"group\": \"G\", \"appKey\": \"K\", \"actions\": [\"" +
                                             std::string(16, 'a') + "\"]}]");
  WriteText(inputs / "handler-word.json",
            "[{\"group\": \"G\", \"appKey\": \"K\", \"handler\": \"yes\"}]");
  WriteText(inputs / "zero-byte.json", "[{\"group\": \"G\\u0000H\", \"appKey\": \"K\"}]");
  // 70000 lies above 65535, the largest port number. The member's name is right, so the range is
  // what gets reported.
  WriteText(inputs / "port.json",
            "{\"type\": 4, \"mode\": 4, \"settings\": {\"wProxy_Port\": 70000}}");
  // "Pasword" lacks an s. The expected message gives the member's position and the nearest known
  // name, and does not quote the key from the file.
  WriteText(inputs / "proxy-key.json",
            "{\"type\": 4, \"settings\": {\"strProxy_Pasword\": \"x\"}}");
  // 4.0 equals a whole number but is written as a floating-point one, and the program is expected
  // to refuse it as such.
  WriteText(inputs / "proxy-type.json", "{\"type\": 4.0}");
  WriteText(inputs / "strings.json", "{\"platform\": {\"NavigateUrlPt2Nimbo\": 5}}");
  // The text stops after 12 characters, where a value should begin, so the error is expected at
  // column 13, one past the end.
  WriteText(inputs / "query.json", "{\"OpenUrl\": ");
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps the zero byte and what follows; a plain literal
  // would be cut at the zero. The object takes 15 characters, so the zero is at column 16, where
  // the row expects the complaint about more text.
  WriteText(inputs / "nul-query.json", "{\"OpenUrl\":\"x\"}\0{garbage"s);
  WriteText(inputs / "nul-register.json", "[{\"group\": \"G\", \"appKey\": \"K\"}]\n\0"s);
  // Sparse: one byte past the limit costs no disk.
  WriteText(inputs / "huge.json", "");
  // 64 << 20 is 67108864 bytes, or 64 MiB; the one added makes it the smallest size that is too
  // large.
  fs::resize_file(inputs / "huge.json", (std::uintmax_t{64} << 20) + 1);
  // Kept apart from the inputs, so that whatever appears in it was put there by the program.
  fs::path data = ScratchDir("data");
  std::vector<std::string> args = {"--data-dir", data.string()};
  // Arguments and expected error go through the same Expand, so a path in the message is compared
  // with the very path that was given.
  for (const std::string& a : c.args) args.push_back(Expand(a, inputs));
  RunResult run = RunTessel(args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  std::string error = Expand(c.error, inputs);
  // rfind with position 0 matches at the start alone, so this is a "starts with" test. A row may
  // give a shortened message; one that ends in a line break fixes the line to its end.
  EXPECT_EQ(run.err.rfind(error, 0), 0u) << "stderr: " << run.err << "expected: " << error;
  // Counting line breaks catches a second message, and also a control character copied raw from an
  // argument: the row with "a\nb" expects it shown as \x0a.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(fs::is_empty(data)) << "something was done before the error";
}

// Rows cover the command name, options, operands, then the files named by options. Many numbers
// sit just past a limit: 4294967296 is 2 to the power of 32, one above the largest cookie. Columns
// count from 1: in {"a": [1,} the closing brace is the tenth character, hence column 10, and "nul"
// is reported at column 4, just after its end. The function at the end names each test after its
// row.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputTest,
    ::testing::Values(
        BadInput{"no_command", {}, "tessel: no command given (see 'tessel help')"},
        BadInput{"unknown_command",
                 {"frobnicate", "x"},
                 "tessel: unknown command 'frobnicate' (see 'tessel help')"},
        BadInput{"mistyped_command",
                 {"serch", "{}"},
                 "tessel: unknown command 'serch'; did you mean \"search\"?"},
        BadInput{"mistyped_command_after_options",
                 {"--no-config", "reqest", "{}"},
                 "tessel: unknown command 'reqest'; did you mean \"request\"?"},
        BadInput{"mistyped_help_topic",
                 {"help", "render-confg"},
                 "tessel: unknown command 'render-confg'; did you mean \"render-config\"?"},
        BadInput{"unknown_option",
                 {"--frob", "search", "{}"},
                 "tessel: unknown option '--frob' (see 'tessel help search')"},
        BadInput{"mistyped_global_option",
                 {"--platfrom-dir", "{F}", "search", "{}"},
                 "tessel: unknown option '--platfrom-dir'; did you mean \"--platform-dir\"?"},
        BadInput{"mistyped_option_with_value",
                 {"search", "--dat-dir={F}", "{}"},
                 "tessel: unknown option '--dat-dir'; did you mean \"--data-dir\"?"},
        BadInput{"mistyped_command_option",
                 {"search-action", "--app-kye", "K", "{}"},
                 "tessel: unknown option '--app-kye'; did you mean \"--app-key\"?"},
        BadInput{"option_of_another_command",
                 {"search", "--app-key", "K", "{}"},
                 "tessel: unknown option '--app-key' for search (an option of search-action, "
                 "meta, explain-action)"},
        // Before its command the option is the program's, which has none of that name.
        BadInput{"command_option_before_its_command",
                 {"--app-key", "K", "search-action", "{}"},
                 "tessel: option '--app-key' of search-action stands before the command: give it "
                 "after 'search-action' (see 'tessel help search-action')"},
        BadInput{"check_option_before_check",
                 {"--strict", "check"},
                 "tessel: option '--strict' of check stands before the command"},
        BadInput{"option_of_another_command_before_the_command",
                 {"--strict", "meta"},
                 "tessel: unknown option '--strict' for meta (an option of check)"},
        BadInput{"command_option_without_a_command",
                 {"--app-key", "K"},
                 "tessel: unknown option '--app-key' (an option of search-action, meta, "
                 "explain-action: give it after the command)"},
        BadInput{"extra_argument",
                 {"search", "{}", "{}"},
                 "tessel: search: unexpected argument '{}' (see 'tessel help search')"},
        BadInput{"control_character_in_argument",
                 {"open", "u", "a\nb"},
                 "tessel: open: unexpected argument 'a\\x0ab'"},
        BadInput{"pretty_and_compact",
                 {"--pretty", "--compact", "search", "{}"},
                 "tessel: --pretty and --compact cannot be given together"},
        BadInput{"missing_query", {"search"}, "tessel: search: QUERY is missing: give a JSON text"},
        BadInput{"missing_action_query",
                 {"search-action", "--app-key", "K"},
                 "tessel: search-action: QUERY is missing"},
        BadInput{"missing_item", {"request"}, "tessel: request: ITEM is missing"},
        BadInput{"missing_url", {"open"}, "tessel: open: URL is missing (see 'tessel help open')"},
        BadInput{"option_without_value", {"meta", "--group"}, "tessel: --group needs a value"},
        BadInput{"flags_not_a_number",
                 {"meta", "--flags", "x"},
                 "tessel: --flags: expected 1 (MetaList), 2 (ExMetaList) or 3 (both), found 'x'"},
        BadInput{"flags_beyond_three", {"meta", "--flags", "7"}, "tessel: --flags: expected 1"},
        BadInput{"flags_zero", {"meta", "--flags", "0"}, "tessel: --flags: expected 1"},
        BadInput{"flags_with_sign", {"meta", "--flags", "+1"}, "tessel: --flags: expected 1"},
        BadInput{"cookie_beyond_32_bits",
                 {"request", "{}", "--cookie", "4294967296"},
                 "tessel: --cookie: expected a whole number from 0 to 4294967295, found "
                 "'4294967296'"},
        BadInput{"cookie_with_letters",
                 {"request", "{}", "--cookie", "7x"},
                 "tessel: --cookie: expected a whole number"},
        BadInput{"negative_cookie",
                 {"request", "{}", "--cookie", "-1"},
                 "tessel: --cookie: expected a whole number from 0 to 4294967295, found '-1'"},
        BadInput{"malformed_query",
                 {"search", "{\"a\": [1,}"},
                 "tessel: QUERY: invalid JSON at line 1, column 10: expected a value here"},
        BadInput{"malformed_item",
                 {"request", "nul"},
                 "tessel: ITEM: invalid JSON at line 1, column 4: not a JSON value"},
        BadInput{"malformed_query_file",
                 {"search", "@{F}/query.json"},
                 "tessel: {F}/query.json: invalid JSON at line 1, column 13: "},
        BadInput{"query_file_nul_then_garbage",
                 {"search", "@{F}/nul-query.json"},
                 "tessel: {F}/nul-query.json: invalid JSON at line 1, column 16: more text after "
                 "the JSON value\n"},
        BadInput{"register_file_ends_in_nul",
                 {"--register", "{F}/nul-register.json", "search", "{}"},
                 "tessel: {F}/nul-register.json: invalid JSON at line 2, column 1: more text "
                 "after the JSON value\n"},
        BadInput{"missing_query_file",
                 {"search", "@{F}/absent.json"},
                 "tessel: cannot read {F}/absent.json: no such file"},
        BadInput{"query_file_is_a_folder",
                 {"search-action", "@{F}"},
                 "tessel: cannot read {F}: a folder, not a file"},
        BadInput{"query_file_too_large",
                 {"search", "@{F}/huge.json"},
                 "tessel: cannot read {F}/huge.json: longer than 64 MiB, the most tessel reads"},
        BadInput{"two_standard_inputs",
                 {"--register", "-", "search", "@-"},
                 "tessel: QUERY or ITEM and --register both read standard input"},
        BadInput{"check_reads_standard_input_twice",
                 {"check", "-", "{F}/query.json", "-"},
                 "tessel: FILE 1 and FILE 3 both read standard input"},
        BadInput{"standard_input_empty",
                 {"request", "-"},
                 "tessel: ITEM (standard input): invalid JSON at "},
        BadInput{"missing_platform_dir",
                 {"--platform-dir", "{F}/absent", "search", "{}"},
                 "tessel: --platform-dir: no such folder: {F}/absent"},
        BadInput{"platform_dir_is_a_file",
                 {"--platform-dir", "{F}/query.json", "search", "{}"},
                 "tessel: --platform-dir: not a folder: {F}/query.json"},
        BadInput{"missing_register_file",
                 {"--register", "{F}/absent.json", "search", "{}"},
                 "tessel: cannot read {F}/absent.json: no such file"},
        BadInput{"malformed_register_file",
                 {"--register", "{F}/broken.json", "search", "{}"},
                 "tessel: {F}/broken.json: invalid JSON at line 2, column 13: "},
        BadInput{"register_not_a_list",
                 {"--register", "{F}/object.json", "search", "{}"},
                 "tessel: {F}/object.json: registrations: expected an array, found an object"},
        BadInput{"register_without_group",
                 {"--register", "{F}/no-group.json", "search", "{}"},
                 "tessel: {F}/no-group.json: registration 1: \"group\" is missing"},
        BadInput{"register_misspelt_member",
                 {"--register", "{F}/misspelt.json", "search", "{}"},
                 "tessel: {F}/misspelt.json: registration 1: unknown member \"appkey\"; did you "
                 "mean \"appKey\"?"},
        BadInput{"register_long_group",
                 {"--register", "{F}/long-group.json", "search", "{}"},
                 "tessel: {F}/long-group.json: registration 1: \"group\": longer than 63 bytes"},
        BadInput{
            "register_many_actions",
            {"--register", "{F}/many-actions.json", "search", "{}"},
            "tessel: {F}/many-actions.json: registration 1: \"actions\": more than 64 actions"},
        BadInput{"register_long_action",
                 {"--register", "{F}/long-action.json", "search", "{}"},
                 "tessel: {F}/long-action.json: registration 1: action 1: longer than 15 bytes"},
        BadInput{"register_handler_word",
                 {"--register", "{F}/handler-word.json", "search", "{}"},
                 "tessel: {F}/handler-word.json: registration 1: \"handler\": expected true or "
                 "false, found a string"},
        BadInput{"register_zero_byte",
                 {"--register", "{F}/zero-byte.json", "search", "{}"},
                 "tessel: {F}/zero-byte.json: registration 1: \"group\": holds a zero byte"},
        BadInput{"proxy_port_range",
                 {"--proxy", "{F}/port.json", "render-config"},
                 "tessel: {F}/port.json: proxy: \"settings\": \"wProxy_Port\": expected a whole "
                 "number from 0 to 65535, found one out of that range"},
        BadInput{
            "proxy_unknown_key",
            {"--proxy", "{F}/proxy-key.json", "render-config"},
            "tessel: {F}/proxy-key.json: proxy: \"settings\": member 1 (in key order) is none of "
            "\"strProxy_Addr\", \"wProxy_Port\", \"strProxy_UserName\", \"strProxy_Password\", "
            "\"strProxy_Domain\"; did you mean \"strProxy_Password\"?"},
        BadInput{
            "proxy_type_not_whole",
            {"--proxy", "{F}/proxy-type.json", "render-config"},
            "tessel: {F}/proxy-type.json: proxy: \"type\": expected a whole number from 0 to 255"},
        BadInput{"strings_not_text",
                 {"--strings", "{F}/strings.json", "open", "https://x.example/"},
                 "tessel: {F}/strings.json: strings: table \"platform\": \"NavigateUrlPt2Nimbo\": "
                 "expected a string, found an integer"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

#if !defined(_WIN32)
// A FIFO would block the read forever and a device never end it: neither is
// opened, wherever a file is taken.
TEST(CommandLine, OnlyRegularFilesAreRead) {
  // Each case gives the program a path that exists but is no regular file. A program that opened
  // the FIFO to read would wait for a writer, and this test has none.
  fs::path inputs = ScratchDir("inputs");
  const fs::path fifo = inputs / "fifo";
  // ASSERT and not EXPECT: without the FIFO the cases would get "no such file" and say nothing
  // about the rule tested here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path platform = ScratchDir("platform");
  fs::create_directories(platform / "NimboApp");
  // A link to a device, so the kind of file must be judged by the link's target. The message is
  // still expected to name the link's path, as the last case shows.
  fs::create_symlink("/dev/zero", platform / "NimboApp" / "MetaAppConfig.xml");
  const std::string not_regular = ": not a regular file (a FIFO, socket or device is never read)\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string file;
  };
  // Covers QUERY, ITEM, the three options that take a file, and check both with a FILE and with
  // the file it finds under the platform folder.
  const std::vector<Case> cases = {
      {"query_fifo", {"search", "@" + fifo.string()}, fifo.string()},
      {"item_device", {"request", "@/dev/zero"}, "/dev/zero"},
      {"register_fifo", {"--register", fifo.string(), "search", "{}"}, fifo.string()},
      {"proxy_device", {"--proxy", "/dev/null", "render-config"}, "/dev/null"},
      {"strings_fifo", {"--strings", fifo.string(), "open", "u"}, fifo.string()},
      {"check_fifo", {"check", fifo.string()}, fifo.string()},
      {"check_platform_file_is_a_device",
       {"--platform-dir", platform.string(), "check"},
       (platform / "NimboApp" / "MetaAppConfig.xml").string()},
  };
  for (const Case& c : cases) {
    fs::path data = ScratchDir("data");
    std::vector<std::string> args = {"--data-dir", data.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = RunTessel(args);
    EXPECT_EQ(run.exit_code, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // Compared whole, not by its start: the reason must be the same for FIFO and device, with
    // nothing after it.
    EXPECT_EQ(run.err, "tessel: cannot read " + c.file + not_regular) << c.name;
    EXPECT_TRUE(fs::is_empty(data)) << c.name;
  }
}
#endif

#if defined(__linux__)
// A file that opens but cannot be read is bad input, however it is given,
// never an empty text: /proc/self/mem fails its first read, and
// /proc/sys/vm/drop_caches is a file that may only be written (tessel only
// ever reads).
TEST(CommandLine, AFileWhoseReadFailsIsBadInput) {
  // The two files fail in different ways, and so the checks at the end of the loop treat them
  // apart.
  const std::string mem = "/proc/self/mem";
  const std::string write_only = "/proc/sys/vm/drop_caches";
  // FILE is a placeholder filled in below; "@FILE" is for commands that take a JSON text and read
  // it from a file after an "@".
  const std::vector<std::vector<std::string>> uses = {
      {"search", "@FILE"},
      {"request", "@FILE"},
      {"explain", "@FILE"},
      {"--register", "FILE", "search", "{}"},
      {"--proxy", "FILE", "render-config"},
      {"--strings", "FILE", "open", "u"},
      {"check", "FILE"},
  };
  for (const std::string& file : {mem, write_only}) {
    // Some systems, containers for instance, do not offer both files; one that is absent is passed
    // over, since it would test a missing file instead.
    if (!fs::exists(file)) continue;
    // Taken by value on purpose: the placeholders are replaced in the copy, and `uses` must still
    // hold them for the second file.
    for (std::vector<std::string> args : uses) {
      for (std::string& arg : args) {
        if (arg == "FILE") arg = file;
        if (arg == "@FILE") arg = "@" + file;
      }
      fs::path data = ScratchDir("data");
      // Inserted in front, because --data-dir is an option of the program and belongs before the
      // command. It also moves the case's own arguments to index 2 and up.
      args.insert(args.begin(), {"--data-dir", data.string()});
      RunResult run = RunTessel(args);
      // Indexes 0 and 1 are --data-dir and its folder, so these are the first two arguments of the
      // case, such as "search @/proc/self/mem". Each case has at least two, which keeps args[3] in
      // range.
      const std::string shown = args[2] + " " + args[3];
      EXPECT_EQ(run.exit_code, 2) << shown << ": " << run.err;
      EXPECT_EQ(run.out, "") << shown;
      // For the first file the whole line is fixed, with no reason after the path. For the other,
      // just the start and the single line are, which leaves room for a reason.
      if (file == mem) {
        EXPECT_EQ(run.err, "tessel: cannot read " + mem + "\n") << shown;
      } else {
        EXPECT_EQ(run.err.rfind("tessel: cannot read " + write_only, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      }
      EXPECT_TRUE(fs::is_empty(data)) << shown;
    }
  }
}
#endif

// The module file as tessel names it: absolute, in the system's own form.
std::string Absolute(const fs::path& path) {
  // Both steps work on the text of the path, so the file need not exist. On Windows
  // "/nonexistent/libtessel.so" gains the current drive and backslashes, which a literal in the
  // table could not foresee.
  return fs::absolute(path).lexically_normal().string();
}

#if defined(_WIN32)
// A library that the system's loader finds by its bare name. If the program handed the name
// straight to the loader, it would load and the case bare_name_is_a_path would fail.
constexpr const char* kSystemLibrary = "kernel32.dll";
#else
constexpr const char* kSystemLibrary = "libc.so.6";
#endif

// A row for the module test. Unlike BadInput it carries environment variables, since the module
// can be named by TESSEL_MODULE as well as by --module.
struct ModuleCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::string error;  // the whole of the start of the line on stderr
};

// A module that cannot be used stops tessel like bad input, naming the file.
TEST(CommandLine, ModuleErrorsNameTheFile) {
  // Where option and variable are both set they name different files, so the path in the message
  // tells which one was used. The last case needs a library that does load, as the missing export
  // can only be noticed after that.
  const std::vector<ModuleCase> cases = {
      {"missing",
       {"--module", "/nonexistent/libtessel.so"},
       {},
       "tessel: cannot load the module: " + Absolute("/nonexistent/libtessel.so")},
      {"from_the_environment",
       {},
       {{"TESSEL_MODULE", "/nonexistent/libtessel.so"}},
       "tessel: cannot load the module: " + Absolute("/nonexistent/libtessel.so")},
      {"option_wins_over_the_environment",
       {"--module", "/elsewhere/libtessel.so"},
       {{"TESSEL_MODULE", "/nonexistent/libtessel.so"}},
       "tessel: cannot load the module: " + Absolute("/elsewhere/libtessel.so")},
      // A bare name that the library search would find is taken as a file in
      // the current folder, where there is none.
      {"bare_name_is_a_path",
       {"--module", kSystemLibrary},
       {},
       "tessel: cannot load the module: " + Absolute(fs::current_path() / kSystemLibrary)},
      {"without_exports",
       {"--module", TESSEL_NOT_A_MODULE},
       {},
       "tessel: the module " + Absolute(TESSEL_NOT_A_MODULE) + " does not export xnTesselInit"},
  };
  for (const ModuleCase& c : cases) {
    fs::path data = ScratchDir("data");
    std::vector<std::string> args = c.args;
    // The case's options come first and the command last, since --module and --data-dir are
    // options of the program. The command is the same in every case, so the outcome depends on the
    // module alone.
    args.insert(args.end(), {"--data-dir", data.string(), "render-config"});
    RunResult run = RunTessel(args, c.env);
    EXPECT_EQ(run.exit_code, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // Compared by its start, because the system's loader may add its own reason after the path, in
    // words that differ between systems.
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    // The module has to be refused before the data folder is touched, just as with bad input.
    EXPECT_TRUE(fs::is_empty(data)) << c.name << ": something was done before the error";
  }
}

// Error messages about JSON often quote the text near the fault. Here that text is the password,
// so each input is made to fail with the password in the file.
TEST(CommandLine, ProxyFileErrorsNeverShowThePassword) {
  fs::path inputs = ScratchDir("inputs");
  fs::path data = ScratchDir("data");
  const std::string password = "s3cr3t-pw";
  // Four ways to fail: the password without quotes, which is no JSON value; a raw control
  // character right after it; an escape for half a surrogate pair, which stands for no character;
  // and last a well-formed password beside a "mode" of 300, where the fault lies in another
  // member.
  for (const std::string& text :
       {"{\"settings\": {\"strProxy_Password\": " + password + "}}",
        "{\"settings\": {\"strProxy_Password\": \"" + password + "\x01\"}}",
        "{\"settings\": {\"strProxy_Password\": \"" + password + "\\udc80\"}}",
        "{\"settings\": {\"strProxy_Password\": \"" + password + "\"}, \"mode\": 300}"}) {
    WriteText(inputs / "proxy.json", text);
    RunResult run = RunTessel({"--data-dir", data.string(), "--proxy",
                               (inputs / "proxy.json").string(), "render-config"});
    // Makes sure that the file was in fact refused; had it been accepted, the search for the
    // password below would prove nothing about error messages.
    EXPECT_EQ(run.exit_code, 2) << text;
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace tessel::e2e
