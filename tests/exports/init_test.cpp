// xnTesselInit: the configuration file is loaded once per process.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/loaded_module.h"
#include "support/scratch_folder.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

// Checks how the module takes in its configuration: the tests write XML into a scratch folder that
// the fixture puts behind a platform alias, initialize the module and compare the names that the
// registry then lists. A loaded module keeps its state, so tests that need several loads run each
// one in a fresh module through WithFreshModule. Equal entries are not merged, which is why
// repeated names and list sizes reveal a second load.
class Init : public PlatformTest {
 protected:
  // The base class resets the platform, so the alias has to be set after it. The NimboApp folder
  // is made here because WriteConfig opens its file with an ofstream, which does not create parent
  // folders.
  void SetUp() override {
    PlatformTest::SetUp();
    folder_ = tessel::testing::MakeScratchFolder("tessel-init");
    fs::create_directories(folder_ / "NimboApp");
    nimbo::control::SetAliasFolder("platformmisc:", folder_.string());
  }
  void TearDown() override {
    fs::remove_all(folder_);
    PlatformTest::TearDown();
  }

  // Replaces an earlier file, since ofstream truncates by default. The temporary stream closes at
  // the end of the statement, so the text is written out before the module reads it.
  void WriteConfig(const std::string& xml) {
    std::ofstream(folder_ / "NimboApp" / "MetaAppConfig.xml", std::ios::binary) << xml;
  }

  fs::path folder_;
};

constexpr const char* kOneApp =
    "<Config><Share><Notes><Item><App id=\"5\" name=\"Notes\"/>"
    "<MetaList><Text/></MetaList></Item></Notes></Share></Config>";

TEST_F(Init, LoadsTheFileOnce) {
  WriteConfig(kOneApp);
  LoadedModule module;
  EXPECT_TRUE(module.tessel_init());
  EXPECT_EQ(module.MetaNames("Share", "Notes"), std::vector<std::string>{"Text"});
  EXPECT_TRUE(module.tessel_init());
  // A second load would have filed the app again and given Text twice.
  EXPECT_EQ(module.MetaNames("Share", "Notes"), std::vector<std::string>{"Text"});
}

TEST_F(Init, ConfiguredAppsSitBesideCodeRegistrations) {
  WriteConfig(kOneApp);
  LoadedModule module;
  module.Register("Share", "Notes", {"Early"});
  module.tessel_init();
  module.Register("Share", "Notes", {"Late"});
  // Names come back in the order they were filed, so the configured Text stands between the
  // registrations made before and after tessel_init.
  EXPECT_EQ(module.MetaNames("Share", "Notes"),
            (std::vector<std::string>{"Early", "Text", "Late"}));
  DataValue result;
  ASSERT_TRUE(module.app_search_by_action("Notes", Obj({{"Text", Str("t")}}), &result));
  // The configured app: its number and name, no handler.
  EXPECT_EQ(result.element(0)->find("AppID")->asInt(), 5);
  EXPECT_EQ(result.element(0)->find("AppHanler")->asInt(), 0);
}

TEST_F(Init, AMissingFileIsNotTriedAgain) {
  LoadedModule module;
  EXPECT_TRUE(module.tessel_init());
  // The file exists from here on, yet the next call must not read it: the failed attempt counts as
  // the one load.
  WriteConfig(kOneApp);
  EXPECT_TRUE(module.tessel_init());
  EXPECT_TRUE(module.MetaNames("Share", "Notes").empty());
}

TEST_F(Init, BrokenFilesRegisterNothingAndStillAnswerTrue) {
  // The last input is cut after 40 characters, inside the App tag and just before its name
  // attribute.
  for (const std::string& xml : {std::string(), std::string("<Config><Share>"),
                                 std::string("\xFF\xFE<"), std::string(kOneApp).substr(0, 40)}) {
    WriteConfig(xml);
    WithFreshModule([](LoadedModule& module) {
      EXPECT_TRUE(module.tessel_init());
      EXPECT_TRUE(module.MetaNames("Share", "").empty());
      // This entry does not come from the file, so it shows that the registry still answers and
      // that Share is empty because of the input.
      EXPECT_EQ(module.MetaNames("Global", ""), std::vector<std::string>{"OpenUrl"});
    });
  }
}

// The platform's load status matches what the module made of the file: the
// items it filed, or why it filed none.
TEST_F(Init, TheLoadStatusAgreesWithTheRegistry) {
  using nimbo::control::ConfigLoadOutcome;
  WithFreshModule([](LoadedModule& module) {
    module.tessel_init();
    EXPECT_EQ(nimbo::control::ConfigLoad().outcome, ConfigLoadOutcome::kNotFound);
  });
  std::string xml = "<Config>";
  const char* groups[] = {"Share", "Select", "Files"};
  int item = 0;
  for (int g = 0; g < 3; ++g) {
    xml += std::string("<") + groups[g] + ">";
    for (int k = 0; k < 2; ++k) {
      xml += "<Key" + std::to_string(k) + ">";
      // Group g gets g + 1 items under each of its two keys, so 2 * (1 + 2 + 3) = 12 items, named
      // M0 to M11.
      for (int i = 0; i <= g; ++i) {
        xml += "<Item><MetaList><M" + std::to_string(item++) + "/></MetaList></Item>";
      }
      xml += "</Key" + std::to_string(k) + ">";
    }
    xml += std::string("</") + groups[g] + ">";
  }
  xml += "</Config>";
  WriteConfig(xml);
  WithFreshModule([&](LoadedModule& module) {
    module.tessel_init();
    std::size_t filed = 0;
    for (const char* group : groups) filed += module.MetaNames(group, "").size();
    const nimbo::control::ConfigLoadStatus status = nimbo::control::ConfigLoad();
    EXPECT_EQ(status.outcome, ConfigLoadOutcome::kLoaded);
    EXPECT_EQ(filed, 12u);
    EXPECT_EQ(status.items, filed);
  });
  // Leaves the closing tag as "</Conf". The items before it are complete, but an error at the very
  // end must still keep them out of the registry.
  WriteConfig(xml.substr(0, xml.size() - 3));
  WithFreshModule([](LoadedModule& module) {
    module.tessel_init();
    EXPECT_TRUE(module.MetaNames("Share", "").empty());
    EXPECT_EQ(nimbo::control::ConfigLoad().outcome, ConfigLoadOutcome::kMalformed);
  });
}

TEST_F(Init, ThreadsRacingToInitLoadOnce) {
  std::string xml = "<Config><Share><Notes>";
  // A long list stretches the load, giving a thread that returns too early a chance to see fewer
  // than 2000 entries; a double load would show more.
  for (int i = 0; i < 2000; ++i) xml += "<Item><MetaList><Text/></MetaList></Item>";
  xml += "</Notes></Share></Config>";
  WriteConfig(xml);
  for (int round = 0; round < 5; ++round)
    WithFreshModule([](LoadedModule& module) {
      module.MetaNames("Global", "");  // the state exists; the race is on the load
      std::atomic<int> ready{0};
      std::vector<std::thread> threads;
      for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
          ++ready;
          // Spins until all eight threads have started, so that their tessel_init calls fall close
          // together.
          while (ready.load() < 8) {
          }
          module.tessel_init();
          // Whoever returns finds the whole file loaded.
          EXPECT_EQ(module.MetaNames("Share", "Notes").size(), 2000u);
        });
      }
      for (auto& th : threads) th.join();
      EXPECT_EQ(module.MetaNames("Share", "Notes").size(), 2000u);
    });
}

}  // namespace
}  // namespace tessel::testing
