// What `tessel explain` says about the meta names of a search: which app
// keys list each, and the near misses (a listed name that differs from a
// query's name by letter case or a typo), the most common reason an app
// does not show up.

#ifndef TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_NAMES_H_
#define TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_NAMES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "module/app_registry.h"
#include "module/entry/app_entry.h"
#include "tessel/data_value.h"

namespace tessel::cli {

// Near misses are looked up for this many of a search's names at most, so
// that a query of many names costs what the registry holds, not the product.
inline constexpr std::size_t kMaxNamesWithNearMisses = 16;

// For an item that a search passed over: each of the search's `names` (the
// first kMaxNamesWithNearMisses) that the item does not list, with the
// item's nearest name that the search does not hold, when one is near:
// [{"name": QUERY NAME, "didYouMean": LISTED NAME}, ...]; empty when none.
DataValue ItemNearMisses(const std::vector<std::string>& names,
                         const std::unordered_set<std::string_view>& name_set,
                         const internal::AppEntry& entry);

// For the search by name over the whole registry (the fallback, or the
// search by action; only app keys equal to `app_key` when it is given):
// [{"name", "appKeys": [{"group", "appKey"}, ...] (the first few),
//   "moreAppKeys": N (when there are more), "didYouMean": NAME (when no app
//   key lists the name and one lists a near one)}, ...]. With
// NearMisses::kLeftOut, no "didYouMean" is looked up.
enum class NearMisses { kLookedUp, kLeftOut };
DataValue DescribeNamesTried(const internal::AppRegistry& registry,
                             const internal::AppRegistry::Groups& groups,
                             const std::vector<std::string>& names,
                             std::optional<std::string_view> app_key,
                             NearMisses near_misses = NearMisses::kLookedUp);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_NAMES_H_
