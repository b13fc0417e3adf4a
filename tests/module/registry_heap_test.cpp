// What the registry holds on the heap per entry, counted in bytes rather
// than timed: about what a configuration file spells the entry in, the same
// per entry at 1,000 and at 10,000 entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/app_registry.h"
#include "support/failing_allocator.h"

namespace tessel::internal {
namespace {

// Entries shaped like a configuration file's: four to six meta names of a
// vocabulary of 48, two ExMetaList names, a des of about 25 bytes, four
// entries per app key over ten groups.
struct Filed {
  std::string group;
  std::string key;
  AppEntry entry;
};

std::vector<Filed> Generated(int count) {
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 48; ++i) vocabulary.push_back("Meta" + std::to_string(i));
  std::vector<Filed> filed;
  unsigned seed = 7;
  for (int i = 0; i < count; ++i) {
    AppEntry entry;
    entry.id = i;
    entry.name = "App" + std::to_string(i);
    entry.view = "main";
    entry.des = "Generated app number " + std::to_string(i);
    for (int n = 4 + i % 3; n > 0; --n) {
      seed = seed * 1103515245u + 12345u;
      entry.meta_list.push_back(vocabulary[(seed >> 8) % vocabulary.size()]);
    }
    entry.ex_meta_list = {"Title", "Size"};
    filed.push_back({"Group" + std::to_string(i / 4 % 10), "App" + std::to_string(i / 4), entry});
  }
  return filed;
}

// Heap bytes a registry of `count` generated entries holds, per entry, its
// index included.
double BytesPerEntry(int count) {
  const std::vector<Filed> filed = Generated(count);
  HandlerTable handlers;
  const int64_t before = testing::LiveBytes();
  auto registry = std::make_unique<AppRegistry>(handlers);
  for (const Filed& f : filed) registry->Register(f.group, f.key, f.entry);
  return static_cast<double>(testing::LiveBytes() - before) / count;
}

TEST(RegistryHeap, BytesPerEntryStayBoundedAndLinear) {
  const double small = BytesPerEntry(1'000);
  const double large = BytesPerEntry(10'000);
  // A configuration file spells such an entry in about 260 bytes; the
  // registry holds at most this much (with one std::string per listed name,
  // it held over 600).
  constexpr double kMaxBytesPerEntry = 320;
  EXPECT_LE(small, kMaxBytesPerEntry);
  EXPECT_LE(large, kMaxBytesPerEntry);
  RecordProperty("bytes_per_entry_1000", static_cast<int>(small));
  RecordProperty("bytes_per_entry_10000", static_cast<int>(large));
  // Ten times the entries, about ten times the bytes.
  EXPECT_LE(large, 1.25 * small) << "bytes per entry at 1,000: " << small;
}

// Allocations per entry of registering `count` generated entries as views,
// the way the configuration loader does: name lists reused from entry to
// entry.
double AllocationsPerViewedEntry(int count) {
  const std::vector<Filed> filed = Generated(count);
  HandlerTable handlers;
  auto registry = std::make_unique<AppRegistry>(handlers);
  std::vector<std::string_view> meta(8);
  std::vector<std::string_view> ex_meta(8);
  testing::ArmAllocationFailure(UINT64_MAX);  // counts, never fails
  for (const Filed& f : filed) {
    meta.assign(f.entry.meta_list.begin(), f.entry.meta_list.end());
    ex_meta.assign(f.entry.ex_meta_list.begin(), f.entry.ex_meta_list.end());
    const AppEntryView view{meta,         ex_meta,      f.entry.id,       f.entry.des,
                            f.entry.name, f.entry.view, f.entry.disptype, f.entry.handler};
    registry->Register(f.group, f.key, view);
  }
  const uint64_t made = testing::AllocationsSinceArm();
  testing::DisarmAllocationFailure();
  return static_cast<double>(made) / count;
}

TEST(RegistryHeap, AViewedEntryAllocatesNothingOfItsOwn) {
  const double small = AllocationsPerViewedEntry(1'000);
  const double large = AllocationsPerViewedEntry(10'000);
  RecordProperty("allocations_per_entry_1000", std::to_string(small));
  RecordProperty("allocations_per_entry_10000", std::to_string(large));
  // What allocates is what grows: an app key's node and list (four entries
  // each here, so about 1.5 per entry), the pool's chunks, the name table
  // and the index. A string of the entry's own (its des is too long to be
  // kept inline) would add one per entry.
  EXPECT_LE(small, 2.0);
  EXPECT_LE(large, 2.0);
  EXPECT_LE(large, 1.1 * small) << "allocations per entry at 1,000: " << small;
}

// Registrations under app keys that exist, taking turns so that each one
// looks its app key up: the lookups allocate nothing (the names are longer
// than a string keeps inline, so a copy of one would show), and what does
// allocate is the lists' and the pool's growth, a few times in all.
TEST(RegistryHeap, ARegistrationUnderAnExistingAppKeyAllocatesNothingForIt) {
  const std::string group = "A group whose name is longer than any inline string";
  const std::string keys[] = {"The first app key, also too long to be kept inline",
                              "The second app key, also too long to be kept inline"};
  HandlerTable handlers;
  AppRegistry registry(handlers);
  const std::string_view names[] = {"Share"};
  AppEntryView entry;
  entry.meta_list = names;
  for (const std::string& key : keys) registry.Register(group, key, entry);
  for (int count : {1'000, 10'000}) {
    testing::ArmAllocationFailure(UINT64_MAX);  // counts, never fails
    for (int i = 0; i < count; ++i) registry.Register(group, keys[i % 2], entry);
    const uint64_t made = testing::AllocationsSinceArm();
    testing::DisarmAllocationFailure();
    // Two entry lists and one listing doubling, the pool's chunks: about
    // 3 log2(count) + count / 2,000.
    EXPECT_LE(made, 64u) << count << " registrations";
  }
}

}  // namespace
}  // namespace tessel::internal
