// Registries filled as a host fills them, through the real loader from
// generated configuration files and by code registrations one at a time,
// searched by every search and held to a plain walk over what the files and
// the registrations say, not over what the registry reports back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lookup/context_search.h"
#include "lookup/meta_list_query.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "module/registry_view.h"
#include "nimbo_control/control.h"
#include "support/config_generator.h"
#include "support/reference_walk.h"
#include "support/scratch_folder.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

namespace fs = std::filesystem;
using testing::ConfigGenerator;
using testing::FileInto;
using testing::GeneratedFile;
using namespace tessel::testing;

bool Handler(uint32_t, DataValue) {
  return true;
}

std::string Describe(const AppEntry& e) {
  std::string text = "{id " + std::to_string(e.id) + ", des '" + e.des + "', name '" + e.name +
                     "', view '" + e.view + "', type " + std::to_string(e.disptype) +
                     (e.handler ? ", handler" : "") + ", MetaList";
  for (const std::string& name : e.meta_list) text += " " + name;
  text += ", ExMetaList";
  for (const std::string& name : e.ex_meta_list) text += " " + name;
  return text + "}";
}

// The first place where the two registries differ, or nothing.
std::string FirstDifference(const AppRegistry::Groups& got, const AppRegistry::Groups& want) {
  for (const auto& [group, keys] : want) {
    auto got_keys = got.find(group);
    if (got_keys == got.end()) return "group '" + group + "' missing";
    for (const auto& [key, entries] : keys) {
      auto got_entries = got_keys->second.find(key);
      if (got_entries == got_keys->second.end()) return group + " / " + key + " missing";
      for (std::size_t i = 0; i < std::max(entries.size(), got_entries->second.size()); ++i) {
        std::string a = i < got_entries->second.size() ? Describe(got_entries->second[i]) : "none";
        std::string b = i < entries.size() ? Describe(entries[i]) : "none";
        if (a != b)
          return group + " / " + key + " entry " + std::to_string(i) + ": " + a + ", not " + b;
      }
    }
  }
  return got == want ? std::string() : "a group or app key that should not be there";
}

// A positive number from the environment, or `fallback`: by hand,
// TESSEL_DIFFERENTIAL_SEEDS runs more seeds and TESSEL_DIFFERENTIAL_FIRST
// starts at another (to replay the one a failure names).
uint32_t FromEnvironment(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? static_cast<uint32_t>(std::atoi(text)) : fallback;
}

class ConfigDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    nimbo::control::Reset();
    folder_ = tessel::testing::MakeScratchFolder("tessel-differential");
    nimbo::control::SetAliasFolder("platformmisc:", folder_.string());
    handlers_.File(&Handler);
  }
  void TearDown() override {
    nimbo::control::Reset();
    if (!HasFailure()) fs::remove_all(folder_);
  }

  // Writes the file and loads it behind what `registry` holds.
  void Load(const GeneratedFile& file, AppRegistry& registry) {
    std::ofstream(folder_ / "MetaAppConfig.xml", std::ios::binary) << file.xml;
    LoadMetaAppConfig("platformmisc:MetaAppConfig.xml", registry);
  }

  // Every search, with queries drawn from `gen`, answers as the walk over
  // `expected` does, each appending to a list that already holds an element.
  void ExpectEverySearchAsWalk(const AppRegistry& registry, const AppRegistry::Groups& expected,
                               ConfigGenerator& gen, int queries) {
    ASSERT_EQ(FirstDifference(registry.Snapshot(), expected), "") << "what the registry holds";
    const RegistryView view(registry);
    for (int q = 0; q < queries; ++q) {
      const DataValue action = gen.ActionQuery();
      const std::string& key = gen.OneIn(3) ? gen.PickAppKey() : std::string();
      DataValue got = List({Str("earlier")}), want = got;
      ASSERT_EQ(SearchByAction(view, action, &got, key),
                WalkSearchByAction(expected, handlers_, action, &want, key));
      ASSERT_EQ(got, want) << "search by action of " << action << ", app key '" << key << "'";

      got = want = List({Str("earlier")});
      ASSERT_EQ(SearchAll(view, action, &got), WalkSearchAll(expected, handlers_, action, &want));
      ASSERT_EQ(got, want) << "fallback search of " << action;

      const DataValue context = gen.ContextQuery();
      got = want = List({Str("earlier")});
      ASSERT_EQ(SearchByContext(view, context, &got),
                WalkSearchByContext(expected, handlers_, context, &want));
      ASSERT_EQ(got, want) << "context search of " << context;

      // A group alone, a group and app key apart, and the two as one text.
      const std::string& group = gen.PickGroup();
      const std::string& app_key = gen.OneIn(2) ? gen.PickAppKey() : std::string();
      const std::string group_text = gen.OneIn(3) ? group + "." + app_key : group;
      const uint32_t flags = static_cast<uint32_t>(gen.Below(4));
      DataValue names = Str("earlier");
      ASSERT_TRUE(QueryMetaList(view, group_text, app_key, flags, &names));
      ASSERT_EQ(names, WalkQueryMetaList(expected, group_text, app_key, flags))
          << "meta list of '" << group_text << "', '" << app_key << "', flags " << flags;
    }
  }

  fs::path folder_;
  HandlerTable handlers_;
};

// Code registrations, a file, more registrations, a second file behind
// them, more registrations: the index takes app keys in bulk and one at a
// time, in and out of key order, into listings already ordered.
TEST_F(ConfigDifferential, FilesAndCodeRegistrationsAnswerAsTheWalk) {
  const uint32_t first = FromEnvironment("TESSEL_DIFFERENTIAL_FIRST", 1);
  const uint32_t seeds = FromEnvironment("TESSEL_DIFFERENTIAL_SEEDS", 150);
  for (uint32_t seed = first; seed < first + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ConfigGenerator gen(seed);
    AppRegistry registry(handlers_);
    AppRegistry::Groups expected;
    auto register_code = [&](std::size_t count) {
      for (; count > 0; --count) {
        testing::GeneratedItem item = gen.CodeItem(gen.OneIn(2) ? &Handler : nullptr);
        registry.Register(item.group, item.app_key, item.entry);
        FileInto(expected, {item});
      }
    };
    register_code(gen.Below(8));
    const GeneratedFile file = gen.File(1 + static_cast<int>(gen.Below(gen.OneIn(4) ? 600 : 60)));
    Load(file, registry);
    FileInto(expected, file.items);
    register_code(gen.Below(8));
    ASSERT_NO_FATAL_FAILURE(ExpectEverySearchAsWalk(registry, expected, gen, 10));
    if (gen.OneIn(2)) {
      const GeneratedFile second = gen.File(1 + static_cast<int>(gen.Below(80)));
      Load(second, registry);
      FileInto(expected, second.items);
      register_code(gen.Below(8));
      ASSERT_NO_FATAL_FAILURE(ExpectEverySearchAsWalk(registry, expected, gen, 10));
    }
  }
}

// The file that lost an item: one entry puts three listings out of order at
// once in the load, and the last of them lost its app key.
TEST_F(ConfigDifferential, AnEntryPuttingSeveralListingsOutOfOrderKeepsThemAll) {
  GeneratedFile file;
  file.xml =
      "<Config><x><b.c><I><MetaList><B/><Z/></MetaList></I></b.c><b><I><MetaList><B/><t/>"
      "</MetaList></I><I><MetaList><Z/></MetaList></I></b></x><Tools><x.y><I><MetaList><i/><S/>"
      "</MetaList><App des=\"in x.y\"/></I></x.y><Nb><I><MetaList><t/><i/><S/></MetaList>"
      "<App des=\"in Nb\"/></I></Nb></Tools></Config>";
  AppRegistry registry(handlers_);
  Load(file, registry);
  DataValue result;
  ASSERT_TRUE(SearchByAction(RegistryView(registry), Obj({{"S", Int(1)}}), &result, ""));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result.at(0u).member("AppDes"), Str("in Nb"));
  EXPECT_EQ(result.at(1u).member("AppDes"), Str("in x.y"));
}

}  // namespace
}  // namespace tessel::internal
