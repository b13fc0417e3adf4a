/*
 * Checks that the registry files entries under the group and app key they name, in order and
 * unchanged, and that a registration block turns into the right entry. The registry tests register
 * entries and then compare a Snapshot, a nested map from group to app key to entry list, with what
 * went in; one of them also searches while other threads register. The block tests fill a zeroed
 * AppRegisterInfo and read it through EntryFromBlock, concentrating on the limits of its
 * fixed-size fields.
 */
#include "lookup/search_by_action.h"
#include "module/app_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "module/registration_block.h"
#include "support/entries.h"

namespace tessel::internal {
namespace {

using testing::Entry;

// Lists the names in the snapshot's own iteration order, so a comparison also checks the sorting.
std::vector<std::string> GroupNames(const AppRegistry::Groups& groups) {
  std::vector<std::string> names;
  for (const auto& [name, keys] : groups) names.push_back(name);
  return names;
}

TEST(AppRegistry, KeepsRegistrationOrderUnderOneAppKey) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  EXPECT_TRUE(registry.Register("G", "K", Entry(1, {"a"})));
  EXPECT_TRUE(registry.Register("G", "K", Entry(2, {"a"})));
  EXPECT_TRUE(registry.Register("G", "K", Entry(1, {"a"})));
  auto groups = registry.Snapshot();
  const auto& entries = groups.at("G").at("K");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, 1);
  EXPECT_EQ(entries[1].id, 2);
  // The same app twice is two equal entries; nothing is merged.
  EXPECT_EQ(entries[0], entries[2]);
}

TEST(AppRegistry, OrdersNamesByUnsignedBytesWithEmptyFirst) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  // Bytes compare as unsigned: "B" (66) comes before "a" (97), and 0xC3 (195) after "z" (122). As
  // a signed char 0xC3 would be negative and sort before the letters.
  for (const char* group : {"b", "\xC3\xA9", "ab", "a", "", "B", "z"})
    registry.Register(group, "", Entry(1, {}));
  EXPECT_EQ(GroupNames(registry.Snapshot()),
            (std::vector<std::string>{"", "B", "a", "ab", "b", "z", "\xC3\xA9"}));
}

// Registrations that come back to a group or app key, or move to one that
// shares a name or a prefix with the last, each land where they name, in a
// bulk or not.
TEST(AppRegistry, EachRegistrationLandsUnderTheGroupAndAppKeyItNames) {
  // Ids count up from 1 along this list, so ("G", "K") must end up with 1, 2, 4, 7, 12 and ("H",
  // "K") with 5, 6, 14.
  const std::vector<std::pair<std::string, std::string>> places = {
      {"G", "K"},  {"G", "K"},  {"G", "L"}, {"G", "K"}, {"H", "K"}, {"H", "K"}, {"G", "K"},
      {"GG", "K"}, {"G", "KK"}, {"G", ""},  {"", "K"},  {"G", "K"}, {"H", "L"}, {"H", "K"}};
  for (bool bulk : {false, true}) {
    HandlerTable handlers;
    AppRegistry registry(handlers);
    std::map<std::pair<std::string, std::string>, std::vector<int32_t>> expected;
    {
      // The optional lets one loop serve both modes. A bulk registration ends with the enclosing
      // block, before the snapshot is taken.
      std::optional<AppRegistry::BulkRegistration> in_bulk;
      if (bulk) in_bulk.emplace(registry);
      int32_t id = 0;
      for (const auto& [group, key] : places) {
        ++id;
        registry.Register(group, key, Entry(id, {"a"}));
        expected[{group, key}].push_back(id);
      }
    }
    std::map<std::pair<std::string, std::string>, std::vector<int32_t>> found;
    for (const auto& [group, keys] : registry.Snapshot()) {
      for (const auto& [key, entries] : keys) {
        for (const AppEntry& entry : entries) found[{group, key}].push_back(entry.id);
      }
    }
    EXPECT_EQ(found, expected) << (bulk ? "in bulk" : "one at a time");
  }
}

TEST(AppRegistry, StoresItsOwnCopyOfTheEntry) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  AppEntry entry = Entry(5, {"x"});
  registry.Register("G", "K", entry);
  // Changing the caller's entry after registration must not reach the stored one.
  entry.meta_list.push_back("y");
  entry.id = 6;
  auto groups = registry.Snapshot();
  const AppEntry& stored = groups.at("G").at("K").at(0);
  EXPECT_EQ(stored.id, 5);
  EXPECT_EQ(stored.meta_list, std::vector<std::string>{"x"});
}

TEST(AppRegistry, GivesBackEveryShapeOfEntryItWasGiven) {
  // The registry keeps entries compact (names once, texts in a pool):
  // whatever it was given comes back byte for byte, in order.
  auto with = [](AppEntry entry, auto change) {
    // The entry is taken by value, so the changed copy can be returned straight into the list of
    // shapes.
    change(entry);
    return entry;
  };
  const std::vector<AppEntry> shapes = {
      AppEntry{},
      with(Entry(1, {"a", "a", "b"}, {"a", "c"}), [](AppEntry&) {}),  // repeats, shared names
      with(Entry(2, {""}, {""}), [](AppEntry& e) { e.view = "v"; }),  // empty names
      with(Entry(3, {"b", "Share.text"}),
           [](AppEntry& e) {
             e.des = std::string(100'000, 'd');  // larger than a chunk of the pool
             // Length 5 covers the literal's closing zero too, giving zeros at positions 1 and 4.
             // A copy that stopped at the first zero would come back as "n".
             e.name = std::string("n\0ul", 5);
             e.view = std::string(300, 'v');
             e.disptype = kCodeHandlerType;
             e.handler = [](uint32_t, DataValue) { return true; };
           }),
      with(Entry(4, {}),
           [](AppEntry& e) {
             for (int i = 0; i < 1'000; ++i) e.meta_list.push_back("name" + std::to_string(i));
           }),
      with(Entry(-5, {"a"}), [](AppEntry& e) { e.des = "after the large ones"; }),
  };
  HandlerTable handlers;
  AppRegistry registry(handlers);
  for (const AppEntry& entry : shapes) registry.Register("G", "K", entry);
  EXPECT_EQ(registry.Snapshot().at("G").at("K"), shapes);
}

TEST(AppRegistry, ConcurrentRegistrationsAllArrive) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // New app keys out of order among known ones, listing one name or
      // several: the index relabels and merges while others read.
      for (int i = 0; i < 500; ++i) {
        // Every seventh round makes a key counting down from 1000: "1000", then "993", then "986".
        // As text, "986" belongs between the two before it. The other rounds reuse "1" to "6", and
        // all four threads use the same keys, so they also meet on one list.
        registry.Register("G", std::to_string(i % 7 == 0 ? 1000 - i : i % 7),
                          i % 2 == 0 ? Entry(t, {"a"}) : Entry(t, {"b", "a", "c"}));
      }
    });
  }
  // Searches by one name and by several, meanwhile and from two threads,
  // see whole entries only.
  auto search = [&](std::initializer_list<const char*> names) {
    DataValue query;
    for (const char* name : names) query.member(name) = 1;
    for (int i = 0; i < 50; ++i) {
      // A fresh result each round keeps earlier finds out. An early search may find nothing, and
      // then the loop below checks nothing.
      DataValue result;
      SearchByAction(RegistryView(registry), query, &result, "");
      for (const DataValue& item : result)
        ASSERT_EQ(item.find("AppName")->asString().substr(0, 3), "app");
    }
  };
  std::thread several([&] { search({"c", "a", "b"}); });
  search({"a"});
  several.join();
  for (auto& th : threads) th.join();
  size_t total = 0;
  auto groups = registry.Snapshot();
  for (const auto& [key, entries] : groups.at("G")) total += entries.size();
  // Four threads of 500 registrations each add one entry, shared app keys included, so a lost one
  // would lower the total.
  EXPECT_EQ(total, 2000u);
}

// ---- The registration block -------------------------------------------

bool Handler(uint32_t, DataValue) {
  return true;
}

// Zeroing empties the text fields and sets the action count to 0, so each test fills in only what
// it is about.
AppRegisterInfo ZeroBlock() {
  AppRegisterInfo info;
  std::memset(&info, 0, sizeof info);
  return info;
}

TEST(RegistrationBlock, ReadsTextsUpToTheirZero) {
  AppRegisterInfo info = ZeroBlock();
  std::strcpy(info.des, "Opens links");
  std::strcpy(info.actions[0], "OpenUrl");
  std::strcpy(info.actions[1], "Share");
  info.actionCount = 2;
  info.handler = &Handler;
  AppEntry entry = EntryFromBlock(info);
  EXPECT_EQ(entry.des, "Opens links");
  EXPECT_EQ(entry.meta_list, (std::vector<std::string>{"OpenUrl", "Share"}));
  // The test sets no type in the zeroed block, so the 3 comes from EntryFromBlock.
  EXPECT_EQ(entry.disptype, 3);
  EXPECT_EQ(entry.handler, &Handler);
  EXPECT_EQ(entry.id, 0);
  EXPECT_TRUE(entry.name.empty());
  EXPECT_TRUE(entry.view.empty());
  EXPECT_TRUE(entry.ex_meta_list.empty());
}

TEST(RegistrationBlock, TextWithoutZeroEndsAtItsField) {
  AppRegisterInfo info = ZeroBlock();
  // Filling the whole field leaves no closing zero, so only the field's size can end the text: 128
  // bytes for des, 16 for an action.
  std::memset(info.des, 'd', sizeof info.des);
  std::memset(info.actions[0], 'a', sizeof info.actions[0]);
  // The next slot starts right after; it must not run into the first.
  std::strcpy(info.actions[1], "next");
  info.actionCount = 2;
  AppEntry entry = EntryFromBlock(info);
  EXPECT_EQ(entry.des, std::string(128, 'd'));
  EXPECT_EQ(entry.meta_list.at(0), std::string(16, 'a'));
  EXPECT_EQ(entry.meta_list.at(1), "next");

  std::memset(info.group, 'g', sizeof info.group);
  // FieldText is given the size because the array, once passed as a pointer, no longer carries it.
  EXPECT_EQ(FieldText(info.group, sizeof info.group), std::string(64, 'g'));
}

TEST(RegistrationBlock, ActionCountAbove64ReadsAllSlotsOnly) {
  // 64 is the largest count taken as it stands; the larger ones must be cut to 64. 0xFFFFFFFF
  // would be -1 if read as a signed number, and a loop up to that would read no slot.
  for (uint32_t count : {64u, 65u, 1000u, 0xFFFFFFFFu}) {
    AppRegisterInfo info = ZeroBlock();
    // The longest text, "act63", takes 6 bytes with its zero and fits the 16-byte slot.
    for (int i = 0; i < 64; ++i) std::snprintf(info.actions[i], 16, "act%d", i);
    info.actionCount = count;
    AppEntry entry = EntryFromBlock(info);
    ASSERT_EQ(entry.meta_list.size(), 64u) << count;
    EXPECT_EQ(entry.meta_list.back(), "act63");
  }
}

TEST(RegistrationBlock, ActionCountZeroGivesEmptyMetaList) {
  AppRegisterInfo info = ZeroBlock();
  // The first slot holds text on purpose: the count decides what is read, not whether a slot is
  // filled.
  std::strcpy(info.actions[0], "ignored");
  EXPECT_TRUE(EntryFromBlock(info).meta_list.empty());
}

}  // namespace
}  // namespace tessel::internal
