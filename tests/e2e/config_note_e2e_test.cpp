// The note on standard error when xnTesselInit found no configuration to
// load, and the version flag. The note never changes standard output or the
// exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tessel/version.h"
#include "tessel_runner.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

struct NoteCase {
  const char* name;
  std::optional<std::string> config;  // the file's content; nullopt: no file
  std::string note;                   // after "tessel: note: ", with FILE for the file's path
};

void PrintTo(const NoteCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigNoteCase : public ::testing::TestWithParam<NoteCase> {};

std::string WithFile(std::string text, const std::string& file) {
  const std::size_t at = text.find("FILE");
  if (at != std::string::npos) text.replace(at, 4, file);
  return text;
}

TEST_P(ConfigNoteCase, OneLineOnStandardErrorAndTheOutputOfNoConfiguration) {
  const NoteCase& c = GetParam();
  const fs::path platform = ScratchDir("platform");
  const fs::path data = ScratchDir("data");
  const fs::path file = platform / "NimboApp" / "MetaAppConfig.xml";
  if (c.config) WriteText(file, *c.config);

  const std::vector<std::string> common = {"--platform-dir", platform.string(), "--data-dir",
                                           data.string()};
  std::vector<std::string> args = common;
  args.insert(args.end(), {"search-action", R"({"OpenUrl": "https://example.org/"})"});
  RunResult run = RunTessel(args);
  std::vector<std::string> without = common;
  without.insert(without.end(),
                 {"--no-config", "search-action", R"({"OpenUrl": "https://example.org/"})"});
  RunResult reference = RunTessel(without);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, reference.out);  // only the built-in app either way
  EXPECT_EQ(reference.err, "");
  EXPECT_EQ(run.err, "tessel: note: " + WithFile(c.note, file.string()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigNoteCase,
    ::testing::Values(
        NoteCase{"Missing", std::nullopt,
                 "no configuration file at FILE; only built-in and registered apps"},
        NoteCase{"Empty", "",
                 "the configuration file FILE is not well-formed XML (tessel check shows "
                 "where); only built-in and registered apps"},
        NoteCase{"Malformed", "<Root><Group><Key>",
                 "the configuration file FILE is not well-formed XML (tessel check shows "
                 "where); only built-in and registered apps"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigNote, NoneForAWellFormedFileEvenWithoutApps) {
  const fs::path platform = ScratchDir("platform");
  WriteText(platform / "NimboApp" / "MetaAppConfig.xml", "<Root/>");
  RunResult run = RunTessel({"--platform-dir", platform.string(), "--data-dir",
                             ScratchDir("data").string(), "meta", "--group", "Global"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(ConfigNote, NoneWithoutConfiguration) {
  RunResult run = RunTessel({"--platform-dir", ScratchDir("platform").string(), "--data-dir",
                             ScratchDir("data").string(), "--no-config", "meta"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(ConfigNote, AFolderWhereTheFileShouldBeIsNoFile) {
  const fs::path platform = ScratchDir("platform");
  const fs::path file = platform / "NimboApp" / "MetaAppConfig.xml";
  fs::create_directories(file);
  RunResult run = RunTessel(
      {"--platform-dir", platform.string(), "--data-dir", ScratchDir("data").string(), "meta"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "tessel: note: no configuration file at " + file.string() +
                         "; only built-in and registered apps\n");
}

TEST(VersionFlag, PrintsTheProgramAndItsVersion) {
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
  RunResult extra = RunTessel({"version", "x"});
  EXPECT_EQ(extra.exit_code, 2);
  EXPECT_EQ(extra.err, "tessel: version: unexpected argument 'x' (see 'tessel help version')\n");
}

}  // namespace
}  // namespace tessel::e2e
