// The configuration loader on small files read through the platform.

#include "module/config_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nimbo_control/control.h"
#include "support/entries.h"
#include "support/scratch_folder.h"

namespace tessel::internal {
namespace {

namespace fs = std::filesystem;
using Groups = AppRegistry::Groups;

class ConfigLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("platformmisc:", TESSEL_FIXTURE_DIR);
  }
  void TearDown() override {
    nimbo::control::Reset();
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }

  Groups Load(const std::string& path) {
    HandlerTable handlers;
    AppRegistry registry(handlers);
    size_t live = nimbo::control::LiveObjectCount();
    LoadMetaAppConfig(path, registry);
    // Every file, buffer and other platform object is released.
    EXPECT_EQ(nimbo::control::LiveObjectCount(), live) << path;
    return registry.Snapshot();
  }

  // A file of generated content behind the alias "platformmisc:".
  std::string Generated(const std::string& name, const std::string& content) {
    if (scratch_.empty()) {
      scratch_ = tessel::testing::MakeScratchFolder("tessel-loader");
      nimbo::control::SetAliasFolder("platformmisc:", scratch_.string());
    }
    std::ofstream(scratch_ / name, std::ios::binary) << content;
    return "platformmisc:" + name;
  }

  fs::path scratch_;
};

TEST_F(ConfigLoader, FilesOneEntryPerItemInDocumentOrder) {
  Groups groups = Load("platformmisc:basics.xml");

  // Empty groups and app keys without items leave nothing behind.
  EXPECT_EQ(groups.count("EmptyGroup"), 0u);
  EXPECT_EQ(groups.count("KeysOnly"), 0u);
  ASSERT_EQ(groups.size(), 2u);

  // Two "Share" elements merge; items keep document order under their key.
  const auto& notes = groups.at("Share").at("Notes");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].id, 101);
  EXPECT_EQ(notes[0].des, "Save to notes");
  EXPECT_EQ(notes[0].name, "Notes");
  EXPECT_EQ(notes[0].view, "editor");
  EXPECT_EQ(notes[0].disptype, 1);
  EXPECT_EQ(notes[0].handler, nullptr);
  // Only names count inside the lists; repeats stay; other parts are skipped.
  EXPECT_EQ(notes[0].meta_list, (std::vector<std::string>{"Text", "Url", "Text"}));
  EXPECT_EQ(notes[0].ex_meta_list, std::vector<std::string>{"Title"});
  EXPECT_EQ(notes[1].id, 102);
  EXPECT_EQ(notes[1].disptype, 3);
  EXPECT_EQ(notes[2].id, 103);
  EXPECT_EQ(groups.at("Share").at("Mail").at(0).des, "caf\xC3\xA9 & more");
}

TEST_F(ConfigLoader, AppAttributesFollowTheLastAppElement) {
  Groups groups = Load("platformmisc:basics.xml");
  const auto& editor = groups.at("Media").at("Editor");
  ASSERT_EQ(editor.size(), 4u);
  EXPECT_EQ(editor[0], AppEntry{});  // an item without sub-elements: all defaults

  // The second "App" has no id: every field is set again from it.
  EXPECT_EQ(editor[1].id, 0);
  EXPECT_EQ(editor[1].name, "second");

  EXPECT_EQ(editor[2].id, 12);
  EXPECT_EQ(editor[2].disptype, 0);

  // Names are matched exactly, case included.
  EXPECT_EQ(editor[3], AppEntry{});
}

TEST_F(ConfigLoader, BrokenOrMissingFilesRegisterNothing) {
  for (const char* path :
       {"platformmisc:missing.xml", "platformmisc:empty.xml", "platformmisc:top_only.xml",
        "platformmisc:truncated.xml", "platformmisc:malformed.xml", "platformmisc:text.xml",
        "platformmisc:../module/fixtures/basics.xml", "nosuchalias:basics.xml", ""}) {
    EXPECT_TRUE(Load(path).empty()) << path;
  }
}

TEST_F(ConfigLoader, BytesThatAreNotUtf8AreTakenAsTheyCome) {
  Groups groups = Load("platformmisc:not_utf8.xml");
  // The parser takes the bytes or refuses the file; either way the loader
  // files at most the one item and reads nothing beyond the content.
  if (!groups.empty()) {
    const auto& entries = groups.at("G").at("K");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, 1);
  }
}

TEST_F(ConfigLoader, DeepNestingIsNotWalked) {
  // Elements nested far below the item's parts cost nothing and register
  // only the item.
  std::string deep = "<Top><G><K><I><MetaList><A>";
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  for (int i = 0; i < 100000; ++i) deep += "</d>";
  deep += "</A></MetaList></I></K></G></Top>";
  Groups groups = Load(Generated("deep.xml", deep));
  if (!groups.empty()) {
    ASSERT_EQ(groups.at("G").at("K").size(), 1u);
    EXPECT_EQ(groups.at("G").at("K")[0].meta_list, std::vector<std::string>{"A"});
  }
}

TEST_F(ConfigLoader, ManyItemsAllArrive) {
  // One item a line: the system's reader under Wine counts columns from the
  // line's start at every element, which a 1 MB line makes slow.
  std::string big = "<Top>";
  for (int g = 0; g < 10; ++g) {
    big += "<G" + std::to_string(g) + ">";
    for (int k = 0; k < 100; ++k) {
      big += "<K" + std::to_string(k) + ">";
      for (int i = 0; i < 20; ++i)
        big += "<I><App id=\"" + std::to_string(i) + "\"/><MetaList><M/></MetaList></I>\n";
      big += "</K" + std::to_string(k) + ">";
    }
    big += "</G" + std::to_string(g) + ">";
  }
  big += "</Top>";
  Groups groups = Load(Generated("big.xml", big));
  ASSERT_EQ(groups.size(), 10u);
  size_t total = 0;
  for (const auto& [group, keys] : groups)
    for (const auto& [key, entries] : keys) {
      total += entries.size();
      ASSERT_EQ(entries.back().id, 19);
    }
  EXPECT_EQ(total, 20000u);
}

TEST_F(ConfigLoader, LoadsBehindWhatIsRegistered) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("Share", "Notes", testing::Entry(1, {"x"}));
  LoadMetaAppConfig("platformmisc:basics.xml", registry);
  auto groups = registry.Snapshot();
  const auto& notes = groups.at("Share").at("Notes");
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].id, 1);
  EXPECT_EQ(notes[1].id, 101);
}

TEST_F(ConfigLoader, ExampleConfigurationLoads) {
  nimbo::control::SetAliasFolder("platformmisc:", TESSEL_EXAMPLE_PLATFORM_DIR);
  Groups groups = Load("platformmisc:NimboApp\\MetaAppConfig.xml");
  size_t total = 0;
  for (const auto& [group, keys] : groups)
    for (const auto& [key, entries] : keys) {
      total += entries.size();
      for (const AppEntry& entry : entries) {
        EXPECT_NE(entry.id, 0) << key;
        EXPECT_FALSE(entry.name.empty()) << key;
        EXPECT_FALSE(entry.meta_list.empty()) << key;
      }
    }
  EXPECT_GE(groups.size(), 3u);
  EXPECT_GE(total, 10u);
}

}  // namespace
}  // namespace tessel::internal
