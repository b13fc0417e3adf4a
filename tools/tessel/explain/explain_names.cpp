/*
 * Finds where the names of a search are listed, and for names without a match, which listed name
 * comes close. ItemNearMisses works inside one entry, while DescribeNamesTried asks the module's
 * index and falls back on a vocabulary gathered from the registry snapshot. Both limit the
 * nearest-name lookups to kMaxNamesWithNearMisses and return an array even when there is nothing
 * to report.
 */
#include "explain/explain_names.h"

#include <algorithm>
#include <span>

#include "did_you_mean/did_you_mean.h"
#include "module/registry_view.h"

namespace tessel::cli {

namespace {

// App keys named per name; the rest are counted.
constexpr int32_t kMaxAppKeysNamed = 4;

}  // namespace

// `name_set` has to hold the same names as `names`: the set filters the entry's side, the vector
// gives the order of the answer. For a search of "mail" and "Photo" against an entry listing
// "Photo" and "Mail", "Photo" drops out on both sides and "mail" is compared with "Mail" alone.
DataValue ItemNearMisses(const std::vector<std::string>& names,
                         const std::unordered_set<std::string_view>& name_set,
                         const internal::AppEntry& entry) {
  DataValue misses;
  misses.ensureArray();
  // The item's names that no name of the search matched.
  std::vector<std::string_view> unmatched;
  for (const std::string& listed : entry.meta_list) {
    if (name_set.count(listed) == 0) unmatched.push_back(listed);
  }
  if (unmatched.empty()) return misses;
  const std::size_t looked_up = std::min(names.size(), kMaxNamesWithNearMisses);
  for (std::size_t n = 0; n < looked_up; ++n) {
    const std::string& name = names[n];
    if (std::find(entry.meta_list.begin(), entry.meta_list.end(), name) != entry.meta_list.end()) {
      continue;
    }
    std::optional<std::string_view> near = ClosestName(name, unmatched);
    if (!near) continue;
    DataValue& miss = misses.at(static_cast<uint32_t>(misses.size()));
    miss.member("name") = DataValue(std::string_view(name));
    miss.member("didYouMean") = DataValue(*near);
  }
  return misses;
}

DataValue DescribeNamesTried(const internal::AppRegistry& registry,
                             const internal::AppRegistry::Groups& groups,
                             const std::vector<std::string>& names,
                             std::optional<std::string_view> app_key, NearMisses near_misses) {
  DataValue tried;
  tried.ensureArray();
  // Every name that an app key in reach lists, once, in the order of a walk
  // over the registry: made only when some name is listed nowhere.
  std::vector<std::string_view> vocabulary;
  bool vocabulary_made = false;
  // The vocabulary holds views of the strings in `groups`, so it costs no copies but is good only
  // while the snapshot lives.
  auto make_vocabulary = [&] {
    std::unordered_set<std::string_view> seen;
    for (const auto& [group, keys] : groups) {
      for (const auto& [key, entries] : keys) {
        if (app_key && key != *app_key) continue;
        for (const internal::AppEntry& entry : entries) {
          for (const std::string& listed : entry.meta_list) {
            if (seen.insert(listed).second) vocabulary.push_back(listed);
          }
        }
      }
    }
    vocabulary_made = true;
  };
  internal::RegistryView view(registry);
  std::size_t unlisted = 0;
  for (const std::string& name : names) {
    DataValue& out = tried.at(static_cast<uint32_t>(tried.size()));
    out.member("name") = DataValue(std::string_view(name));
    DataValue& app_keys = out.member("appKeys");
    app_keys.ensureArray();
    int32_t more = 0;
    const internal::NameInParts one[] = {internal::NameInParts::Whole(name)};
    // The module's own index says which app keys list it.
    view.ForEachAppKeyListingAny(one, [&](const internal::AppKeyEntries& listing) {
      if (app_key && listing.key != *app_key) return;
      // A name listed by six app keys in reach yields four objects here and a "moreAppKeys" of 2.
      if (app_keys.size() == kMaxAppKeysNamed) {
        ++more;
        return;
      }
      DataValue& where = app_keys.at(static_cast<uint32_t>(app_keys.size()));
      where.member("group") = DataValue(listing.group);
      where.member("appKey") = DataValue(listing.key);
    });
    if (more > 0) out.member("moreAppKeys") = DataValue(more);
    // The order of the tests matters: `unlisted` grows only for a name that no app key in reach
    // lists, and only when near misses are wanted. With 20 such names, the first 16 are compared
    // with the vocabulary and the last 4 get no suggestion.
    if (app_keys.size() > 0 || near_misses == NearMisses::kLeftOut ||
        ++unlisted > kMaxNamesWithNearMisses) {
      continue;
    }
    if (!vocabulary_made) make_vocabulary();
    if (std::optional<std::string_view> near = ClosestName(name, vocabulary)) {
      out.member("didYouMean") = DataValue(*near);
    }
  }
  return tried;
}

}  // namespace tessel::cli
