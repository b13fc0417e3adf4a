// Random configuration files and code registrations shaped like real ones,
// with the registry each should give, for the differential tests: the file
// is XML text for the real loader, and what it registers is known from how
// it was written, not read back.

#ifndef TESSEL_TESTS_SUPPORT_CONFIG_GENERATOR_H_
#define TESSEL_TESTS_SUPPORT_CONFIG_GENERATOR_H_

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "module/app_registry.h"
#include "tessel/data_value.h"

namespace tessel::testing {

// One item as the registry files it.
struct GeneratedItem {
  std::string group;
  std::string app_key;
  internal::AppEntry entry;
};

// A file's text and its items in document order.
struct GeneratedFile {
  std::string xml;
  std::vector<GeneratedItem> items;
};

// Files `items` under their names in `registry`, in order, as a walk sees them.
void FileInto(internal::AppRegistry::Groups& registry, const std::vector<GeneratedItem>& items);

class ConfigGenerator {
 public:
  explicit ConfigGenerator(uint32_t seed);

  // Names as configuration files and hosts write them: dozens of groups and
  // app keys, with dots, prefixes of each other, case variants; meta names
  // that form families (Share, Share.url) and repeat across app keys.
  static const std::vector<std::string>& GroupNames();
  static const std::vector<std::string>& AppKeyNames();
  static const std::vector<std::string>& MetaNames();

  // A file of about `items` items: groups and app keys in no particular
  // order, the same group or app key element given more than once, a few
  // app keys crowded past 64 items, items with several MetaList and
  // ExMetaList elements, a name listed twice, comments, text and unknown
  // elements the loader skips.
  GeneratedFile File(int items);

  // A code registration: app type 3, MetaList only, `handler` or none.
  GeneratedItem CodeItem(AppHandler handler);

  // Queries for every search: member families, sequences of tables, and
  // contexts naming a group, a group and app key, or a name no file uses.
  DataValue ActionQuery();
  DataValue ContextQuery();

  const std::string& PickGroup() { return Pick(GroupNames()); }
  const std::string& PickAppKey() { return Pick(AppKeyNames()); }
  const std::string& PickName() { return Pick(MetaNames()); }
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

 private:
  const std::string& Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }
  std::vector<std::string> NameList();
  DataValue Value(int depth);
  DataValue ContextItem();

  std::mt19937 engine_;
  int next_id_ = 1;
};

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_CONFIG_GENERATOR_H_
