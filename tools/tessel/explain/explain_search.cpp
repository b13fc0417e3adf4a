/*
 * Runs a real search over a freshly filled registry while an observer records what the matching
 * code does, then turns that record into a document and, separately, the document into text.
 * ExplainSearch fills the registry, searches under a VisitRecorder, takes a snapshot and describes
 * context items, visits and searches from the two together. ExplanationText reads nothing but the
 * finished document, so the member names and reason strings written in the first half are a
 * contract with the second.
 */
#include "explain/explain_search.h"

#include <algorithm>
#include <map>
#include <span>
#include <unordered_set>
#include <utility>

#include "cli/module_commands.h"
#include "did_you_mean/did_you_mean.h"
#include "explain/explain_names.h"
#include "host_system/utf8_path.h"
#include "lookup/app_search.h"
#include "lookup/entry_matching.h"
#include "lookup/meta_names.h"
#include "lookup/split_type_name.h"
#include "module/app_registry.h"
#include "module/browser_registration.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "module/module_state.h"
#include "module/registration_block.h"
#include "module/registry_view.h"
#include "nimbo_control/control.h"

namespace tessel::cli {

namespace {

// One app key's entry matching, as the search ran it: which entry each
// name took, in the order of the names.
struct Visit {
  // A view of the name given to BeginSearch, so that text has to outlive the recorder.
  std::string_view search;
  // The span points into the registry, which must stay alive and unchanged until ExplainSearch has
  // matched its address to a group and app key.
  std::span<const internal::RegistryView::Entry>
      entries;  // the registry's; told apart by where they are
  // Copied, since the MetaNames passed to the observer need not live beyond the call. The indexes
  // in `takes` refer to this order.
  std::vector<std::string> names;
  std::vector<std::pair<std::size_t, uint32_t>> takes;  // (name, entry position)
};

// Relies on the order of the calls: BeginSearch sets the search that later visits are filed under,
// BeginAppKey opens a visit, and Took adds to the visit opened last. A search that reaches no app
// key still leaves its name in `searches`, which is how DescribeSearches can report that it
// visited nothing.
class VisitRecorder final : public internal::MatchObserver {
 public:
  void BeginSearch(std::string_view name) override {
    search = name;
    searches.push_back(name);
  }
  void BeginAppKey(std::span<const internal::RegistryView::Entry> entries,
                   const internal::MetaNames& names) override {
    visits.push_back(
        Visit{search, entries, std::vector<std::string>(names.begin(), names.end()), {}});
  }
  void Took(std::size_t name, uint32_t position) override {
    // back() needs an open visit, so Took may come only after a BeginAppKey.
    visits.back().takes.emplace_back(name, position);
  }

  std::string_view search;
  std::vector<std::string_view> searches;  // in the order they began
  std::vector<Visit> visits;
};

// The registry as the module fills it: the built-in browser app when the
// module state is made, the configuration file, then the registrations.
void FillRegistry(const ExplainSetup& setup, internal::HandlerTable& handlers,
                  internal::AppRegistry& registry) {
  internal::RegisterBrowserApp(registry, handlers);
  if (!setup.no_config) {
    // The alias is pointed at the chosen platform folder before the configuration is loaded. With
    // `no_config` neither step happens, and the registry holds just the browser app and the
    // registrations.
    nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, Utf8Of(setup.platform_dir));
    internal::LoadMetaAppConfig(internal::kMetaAppConfigPath, registry);
  }
  for (std::size_t i = 0; i < setup.registrations.size(); ++i) {
    internal::RegisterBlock(RegistrationBlock(setup.registrations[i], i), handlers, registry);
  }
}

// Works for any range whose elements convert to std::string. ensureArray makes an empty range come
// out as an empty array, so readers can take its size or loop over it without a special case.
template <typename Names>
DataValue StringList(const Names& names) {
  DataValue list;
  list.ensureArray();
  for (const auto& name : names) {
    list.at(static_cast<uint32_t>(list.size())) = DataValue(std::string(name));
  }
  return list;
}

// `entries`: the visited app key's, as plain values.
DataValue DescribeItem(const Visit& visit, const internal::AppRegistry::EntryList& entries,
                       const std::unordered_set<std::string_view>& name_set, uint32_t position) {
  // `position` indexes both the snapshot's list and the recorded takes, so the two must have the
  // entries in the same order.
  const internal::AppEntry& entry = entries[position];
  DataValue item;
  item.member("position") = DataValue(static_cast<int32_t>(position));
  item.member("id") = DataValue(entry.id);
  item.member("name") = DataValue(std::string_view(entry.name));
  item.member("metaList") = StringList(entry.meta_list);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Inverts the takes: for each name, the entry it took, or kNone if it took nothing. If name 0
  // took entry 2 and name 1 took nothing, this becomes {2, kNone}, and `taken_by` is 0 when entry
  // 2 is being described.
  std::vector<std::size_t> took_at(visit.names.size(), kNone);  // per name
  std::size_t taken_by = kNone;
  for (const auto& [name, pos] : visit.takes) {
    took_at[name] = pos;
    if (pos == position) taken_by = name;
  }
  // Each name walks the entries from the first until it takes one: it meets
  // this entry unless it took an earlier one.
  DataValue& compared = item.member("compared");
  compared.ensureArray();
  for (std::size_t n = 0; n < visit.names.size(); ++n) {
    // Say names A, B and C meet entries 0 and 1, where A took 0, B took 1 and C took none. For
    // entry 1, A is skipped because 0 < 1, B is "taken", and C is "already taken" because B comes
    // before it. For entry 0, A is "taken" and both B and C are "already taken".
    if (took_at[n] != kNone && took_at[n] < position) continue;
    // "already taken" depends on the order of the names alone: it is given to a name after the
    // taker, whether or not the entry lists that name. A name before the taker met the entry while
    // it was still free and passed it by, hence "not listed".
    const char* step = n == taken_by                       ? "taken"
                       : taken_by != kNone && taken_by < n ? "already taken"
                                                           : "not listed";
    DataValue& met = compared.at(static_cast<uint32_t>(compared.size()));
    met.member("name") = DataValue(std::string_view(visit.names[n]));
    met.member("step") = DataValue(step);
  }
  item.member("returned") = DataValue(taken_by != kNone);
  if (taken_by != kNone) {
    item.member("takenBy") = DataValue(std::string_view(visit.names[taken_by]));
    return item;
  }
  // Not returned: every name it shares with the search took an earlier
  // entry before its walk got here, or it shares none.
  DataValue taken_first;
  taken_first.ensureArray();
  // With two entries that both list A, name A takes entry 0. Entry 1 then gets {"name": A,
  // "position": 0} here, while its "compared" stays empty because A's walk ended before reaching
  // it.
  for (std::size_t n = 0; n < visit.names.size(); ++n) {
    const bool lists = std::find(entry.meta_list.begin(), entry.meta_list.end(), visit.names[n]) !=
                       entry.meta_list.end();
    if (!lists || took_at[n] == kNone) continue;
    DataValue& first = taken_first.at(static_cast<uint32_t>(taken_first.size()));
    first.member("name") = DataValue(std::string_view(visit.names[n]));
    first.member("position") = DataValue(static_cast<int32_t>(took_at[n]));
  }
  if (taken_first.size() == 0) {
    item.member("reason") = DataValue("no common name");
  } else {
    item.member("reason") = DataValue("another item took the name first");
    item.member("takenFirst") = std::move(taken_first);
  }
  // Reached only for an entry that was not returned, so a returned item has no "nearMisses",
  // "reason" or "takenFirst".
  DataValue near_misses = ItemNearMisses(visit.names, name_set, entry);
  if (near_misses.size() > 0) item.member("nearMisses") = std::move(near_misses);
  return item;
}

// The views point at the map's own keys, not into the vector. A name picked from a temporary
// KeysOf result therefore stays valid as long as the map does.
template <typename Map>
std::vector<std::string_view> KeysOf(const Map& map) {
  std::vector<std::string_view> keys;
  keys.reserve(map.size());
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Why a search visited no app key: "no context items", "no group or app
// key" (no context item names one that exists), "no meta names" (the
// query, or each context item whose group exists, gives none), "no group or
// app key, or no meta names" (context items of both kinds), "no group holds
// the app key" (the search by action in one app key), "no app key lists any
// of the names".
std::string_view WhyNothingWasVisited(std::string_view search, const DataValue& explanation,
                                      const DataValue& names, bool app_key_held) {
  if (search == "context") {
    // Needs the "context" array to be in `explanation` already; ExplainSearch writes it before it
    // describes the searches.
    const DataValue& items = *explanation.find("context");
    if (items.size() == 0) return "no context items";
    bool missing = false;
    bool nameless = false;
    for (const DataValue& item : items) {
      const DataValue* key_found = item.find("appKeyFound");
      // "appKeyFound" is absent when the item names no app key, and such an item counts as
      // existing as soon as its group does. One item with an unknown group and another with a
      // known group but no names set both flags and give the combined reason.
      if (!item.find("groupFound")->boolValue() || (key_found && !key_found->boolValue())) {
        missing = true;
      } else {
        nameless = true;  // it exists, so it was visited unless it has no names
      }
    }
    if (missing && nameless) return "no group or app key, or no meta names";
    return missing ? "no group or app key" : "no meta names";
  }
  // The order decides which cause is named: a query without names is reported as such even if its
  // app key is unknown too.
  if (names.size() == 0) return "no meta names";
  if (!app_key_held) return "no group holds the app key";
  return "no app key lists any of the names";
}

// Whether an app key of `keys` (only `app_key` when it is not empty) lists
// one of `names`.
bool AnyListed(const internal::AppRegistry::AppKeys& keys, const std::string& app_key,
               const std::vector<std::string>& names) {
  // The set holds views of `names`, which outlives it here. An empty `app_key` means that each key
  // of the group is in reach, as in a context item that names a group alone.
  const std::unordered_set<std::string_view> wanted(names.begin(), names.end());
  for (const auto& [key, entries] : keys) {
    if (!app_key.empty() && key != app_key) continue;
    for (const internal::AppEntry& entry : entries) {
      for (const std::string& listed : entry.meta_list) {
        if (wanted.count(listed) != 0) return true;
      }
    }
  }
  return false;
}

// The names of a context item whose group (or app key) lists none of them,
// with the app keys that do, as the module's index has them: the line that
// leads to the fix when the query names the wrong group. Only the names
// listed somewhere.
DataValue ListedElsewhere(const internal::AppRegistry& registry,
                          const internal::AppRegistry::Groups& groups,
                          const std::vector<std::string>& names) {
  // Near misses are the items' own lines' business.
  DataValue tried = DescribeNamesTried(registry, groups, names, std::nullopt, NearMisses::kLeftOut);
  DataValue listed;
  listed.ensureArray();
  // Moves the wanted members out of `tried`, which is thrown away afterwards. For names A and B of
  // which only B is listed somewhere, the result has one object, for B.
  for (DataValue& name : tried) {
    if (name.find("appKeys")->size() == 0) continue;
    DataValue kept;
    kept.member("name") = std::move(name.member("name"));
    kept.member("appKeys") = std::move(name.member("appKeys"));
    if (DataValue* more = name.find("moreAppKeys")) kept.member("moreAppKeys") = std::move(*more);
    listed.at(static_cast<uint32_t>(listed.size())) = std::move(kept);
  }
  return listed;
}

// The context items of a query as the context search reads them: the
// keyed part of "Context", then each of its elements that is an array.
DataValue DescribeContext(const DataValue& query, const internal::AppRegistry& registry,
                          const internal::AppRegistry::Groups& groups) {
  DataValue items;
  items.ensureArray();
  // A missing "Context", or one that is a plain value, gives an empty array, which
  // WhyNothingWasVisited reports as "no context items".
  const DataValue* context = query.isArray() ? query.find("Context") : nullptr;
  if (context == nullptr || !context->isArray()) return items;
  auto describe = [&](const DataValue& item) {
    // A missing "Type" is read as empty text and a missing "Value" as no names, so an incomplete
    // item is still described instead of being dropped.
    const DataValue* type = item.find("Type");
    const DataValue* value = item.find("Value");
    std::string group;
    std::string app_key;
    const std::string type_text = type != nullptr ? type->asString() : std::string();
    internal::SplitTypeName(type_text, group, app_key);
    DataValue& out = items.at(static_cast<uint32_t>(items.size()));
    out.member("type") = DataValue(std::string_view(type_text));
    out.member("group") = DataValue(std::string_view(group));
    out.member("appKey") = DataValue(std::string_view(app_key));
    const internal::MetaNames collected =
        value != nullptr ? internal::CollectMetaNames(*value) : internal::MetaNames();
    const std::vector<std::string> names(collected.begin(), collected.end());
    out.member("names") = StringList(names);
    auto found = groups.find(group);
    // The members written from here on record how far the item got. An unknown group stops before
    // "appKeyFound" is written, an unknown app key stops after it is written as false, and
    // WhyNothingWasVisited and ExplanationText tell the cases apart by that.
    out.member("groupFound") = DataValue(found != groups.end());
    if (found == groups.end()) {
      if (auto near = ClosestName(group, KeysOf(groups)))
        out.member("didYouMean") = DataValue(*near);
      return;
    }
    if (!app_key.empty()) {
      const bool key_found = found->second.count(app_key) != 0;
      out.member("appKeyFound") = DataValue(key_found);
      if (!key_found) {
        if (auto near = ClosestName(app_key, KeysOf(found->second))) {
          out.member("didYouMean") = DataValue(*near);
        }
        return;
      }
    }
    // Looks outside the item's group only when nothing in its reach lists any of its names. If one
    // name of several is listed there, the item gets no "listedElsewhere".
    if (!names.empty() && !AnyListed(found->second, app_key, names)) {
      DataValue elsewhere = ListedElsewhere(registry, groups, names);
      if (elsewhere.size() > 0) out.member("listedElsewhere") = std::move(elsewhere);
    }
  };
  // A "Context" that is a single object is one item by itself. In a list, elements that are plain
  // values, such as a number, are passed over.
  if (context->keyCount() > 0) describe(*context);
  for (const DataValue& element : *context) {
    if (element.isArray()) describe(element);
  }
  return items;
}

// The app key nearest to `app_key` among those of every group.
std::optional<std::string_view> NearestAppKey(const internal::AppRegistry::Groups& groups,
                                              std::string_view app_key) {
  std::vector<std::string_view> keys;
  // The same app key can occur in several groups; `seen` keeps it from being offered to
  // ClosestName more than once.
  std::unordered_set<std::string_view> seen;
  for (const auto& [group, keys_of_group] : groups) {
    for (const auto& [key, entries] : keys_of_group) {
      if (seen.insert(key).second) keys.push_back(key);
    }
  }
  return ClosestName(app_key, keys);
}

// Each search that ran: how many app keys it visited, the names it looked
// up in the registry's index and who lists them, and why it visited none.
DataValue DescribeSearches(const VisitRecorder& recorder, const ExplainRequest& request,
                           const internal::AppRegistry& registry,
                           const internal::AppRegistry::Groups& groups,
                           const DataValue& explanation) {
  // An empty app key is treated as none given, so no "appKey" is reported and the names are looked
  // up across the whole registry.
  const std::optional<std::string_view> app_key =
      request.app_key && !request.app_key->empty()
          ? std::optional<std::string_view>(*request.app_key)
          : std::nullopt;
  DataValue searches;
  searches.ensureArray();
  for (std::string_view search : recorder.searches) {
    DataValue& out = searches.at(static_cast<uint32_t>(searches.size()));
    out.member("search") = DataValue(search);
    const int32_t visited = static_cast<int32_t>(
        std::count_if(recorder.visits.begin(), recorder.visits.end(),
                      [&](const Visit& visit) { return visit.search == search; }));
    out.member("visited") = DataValue(visited);
    // A context search has its names per item under "context", so none are repeated here. The
    // empty DataValue and `true` are fillers: the context branch of WhyNothingWasVisited reads
    // neither.
    if (search == "context") {
      if (visited == 0) {
        out.member("reason") =
            DataValue(WhyNothingWasVisited(search, explanation, DataValue(), true));
      }
      continue;
    }
    // The fallback and the search by action take the names of the whole
    // query, as the caller passed it.
    const internal::MetaNames collected = internal::CollectMetaNames(request.query);
    const std::vector<std::string> names(collected.begin(), collected.end());
    // The app key narrows only the search by action. A fallback search is described over all
    // groups and app keys.
    const std::optional<std::string_view> in_key = search == "action" ? app_key : std::nullopt;
    if (in_key) out.member("appKey") = DataValue(*in_key);
    out.member("names") = DescribeNamesTried(registry, groups, names, in_key);
    bool key_held = true;
    if (in_key) {
      // One group that holds the key is enough. If none does, the suggestion goes on the search
      // itself, separate from the suggestions for single names inside "names".
      key_held = std::any_of(groups.begin(), groups.end(),
                             [&](const auto& group) { return group.second.count(*in_key) != 0; });
      if (!key_held) {
        if (auto near = NearestAppKey(groups, *in_key)) out.member("didYouMean") = DataValue(*near);
      }
    }
    if (visited == 0) {
      // Reads back the "names" stored above, so this has to come after them.
      out.member("reason") =
          DataValue(WhyNothingWasVisited(search, explanation, *out.find("names"), key_held));
    }
  }
  return searches;
}

}  // namespace

// The order of the steps is fixed by what they read: the registry is filled before the search, the
// snapshot is taken from that same registry, and "context" is stored before DescribeSearches looks
// it up. The registry and snapshot are local, so what is returned must not depend on them.
DataValue ExplainSearch(const ExplainSetup& setup, const ExplainRequest& request) {
  // Declared before the registry, which is built on it, and therefore destroyed after it.
  internal::HandlerTable handlers;
  internal::AppRegistry registry(handlers);
  FillRegistry(setup, handlers, registry);

  VisitRecorder recorder;
  DataValue result;
  bool found = false;
  {
    internal::ScopedMatchObserver watch(&recorder);
    // The module's own searches, as the exports call them.
    if (request.search == ExplainedSearch::kContext) {
      found = internal::AppSearch(registry, request.query, &result);
    } else {
      // A missing app key is passed on as an empty string, the same value as an explicitly empty
      // one.
      found = internal::AppSearchByAction(registry, request.app_key.value_or(std::string()),
                                          request.query, &result);
    }
  }

  const internal::AppRegistry::Groups groups = registry.Snapshot();
  // Which group and app key each visited entry list is.
  std::map<const internal::RegistryView::Entry*, std::pair<std::string, std::string>> where;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      where[registry.FirstEntry(group, key)] = {group, key};
    }
  }

  DataValue explanation;
  explanation.member("search") =
      DataValue(request.search == ExplainedSearch::kContext ? "context" : "action");
  explanation.member("found") = DataValue(found);
  if (request.search == ExplainedSearch::kContext) {
    explanation.member("context") = DescribeContext(request.query, registry, groups);
  }
  DataValue& visits = explanation.member("visits");
  visits.ensureArray();
  for (const Visit& visit : recorder.visits) {
    DataValue& out = visits.at(static_cast<uint32_t>(visits.size()));
    // at() throws std::out_of_range if a visit's list is not one that the registry handed out
    // above, which would happen if the registry moved its entries after the search.
    const auto& [group, key] = where.at(visit.entries.data());
    out.member("search") = DataValue(visit.search);
    out.member("group") = DataValue(std::string_view(group));
    out.member("appKey") = DataValue(std::string_view(key));
    out.member("names") = StringList(visit.names);
    // Views of the visit's own strings, built once per visit and shared by its items.
    const std::unordered_set<std::string_view> name_set(visit.names.begin(), visit.names.end());
    DataValue& items = out.member("items");
    items.ensureArray();
    const internal::AppRegistry::EntryList& entries = groups.at(group).at(key);
    // Runs over the span's length but reads the snapshot's list, so both must have the same size.
    for (uint32_t pos = 0; pos < visit.entries.size(); ++pos) {
      items.at(pos) = DescribeItem(visit, entries, name_set, pos);
    }
  }

  explanation.member("searches") =
      DescribeSearches(recorder, request, registry, groups, explanation);
  explanation.member("result") = std::move(result);
  return explanation;
}

namespace {

// A null pointer becomes an empty string, which lets callers pass the result of find() directly
// for members that may be absent.
std::string Text(const DataValue* value) {
  return value != nullptr ? std::string(value->stringValue()) : std::string();
}

// `quote` goes on both sides of each name: A and B become "A", "B" with a double quote and A, B
// with an empty one. A null list gives an empty string.
std::string Joined(const DataValue* list, const char* quote) {
  std::string text;
  if (list == nullptr) return text;
  for (const DataValue& name : *list) {
    if (!text.empty()) text += ", ";
    text += quote + std::string(name.stringValue()) + quote;
  }
  return text;
}

// The key names are parameters because registry items use "id" and "name" while result items use
// "AppID" and "AppName". A missing id is printed as 0.
std::string AppOf(const DataValue& item, const char* id_key, const char* name_key) {
  const DataValue* id = item.find(id_key);
  return "\"" + Text(item.find(name_key)) + "\" (id " +
         std::to_string(id != nullptr ? id->intValue() : 0) + ")";
}

// The suggestion a search's outcome holds, as the message's tail.
std::string NearMissText(const DataValue& out) {
  const DataValue* near = out.find("didYouMean");
  return near != nullptr ? DidYouMean(Text(near)) : std::string();
}

// The strings compared here must match those of WhyNothingWasVisited letter for letter. An unknown
// reason would fall through to the last sentence, which is also the text for "no app key lists any
// of the names".
std::string WhyText(std::string_view reason, const DataValue& search) {
  if (reason == "no context items") return "the query has no \"Context\" items";
  if (reason == "no group or app key")
    return "no context item names a group or app key that exists";
  if (reason == "no group or app key, or no meta names") {
    return "each context item names no group or app key that exists, or gives no meta names";
  }
  if (reason == "no meta names") return "the query gives no meta names";
  if (reason == "no group holds the app key") {
    return "no group holds app key \"" + Text(search.find("appKey")) + "\"";
  }
  return "no app key lists any of the names";
}

std::string ItemText(const DataValue& item) {
  const std::string names = Joined(item.find("metaList"), "");
  std::string text = "    " + std::to_string(item.find("position")->intValue()) + ": " +
                     AppOf(item, "id", "name") + ", MetaList " + (names.empty() ? "empty" : names) +
                     "\n      ";
  // "takenBy" exists only when "returned" is true, and "takenFirst" only for the second reason, so
  // the branches must be tested in this order before those members are read.
  if (item.find("returned")->boolValue()) {
    text += "returned: \"" + Text(item.find("takenBy")) + "\" took it";
  } else if (Text(item.find("reason")) == "no common name") {
    text += "not returned: no common name";
  } else {
    text += "not returned: another item took the name first (";
    bool first = true;
    for (const DataValue& taken : *item.find("takenFirst")) {
      text += (first ? "\"" : ", \"") + Text(taken.find("name")) + "\" by " +
              std::to_string(taken.find("position")->intValue());
      first = false;
    }
    text += ")";
  }
  // For an entry taken by A and met later by B, the line reads: returned: "A" took it; "B":
  // already taken. "taken" and "not listed" steps are not printed and can be seen only in the JSON
  // document.
  for (const DataValue& step : *item.find("compared")) {
    if (Text(step.find("step")) == "already taken") {
      text += "; \"" + Text(step.find("name")) + "\": already taken";
    }
  }
  if (const DataValue* misses = item.find("nearMisses")) {
    for (const DataValue& miss : *misses) {
      text += DidYouMean(Text(miss.find("didYouMean"))) + " (the search has \"" +
              Text(miss.find("name")) + "\")";
    }
  }
  return text + "\n";
}

// "G / K, G / K and N more": where a name is listed.
std::string AppKeysText(const DataValue& name) {
  std::string text;
  const DataValue& app_keys = *name.find("appKeys");
  for (int32_t i = 0; i < app_keys.size(); ++i) {
    const DataValue& where = *app_keys.element(static_cast<uint32_t>(i));
    if (i > 0) text += ", ";
    text += Text(where.find("group")) + " / " + Text(where.find("appKey"));
  }
  if (const DataValue* more = name.find("moreAppKeys")) {
    text += " and " + std::to_string(more->intValue()) + " more";
  }
  return text;
}

// `app_key`: the one app key the search by action was given, or null.
std::string NamesTriedText(const DataValue& names, const DataValue* app_key) {
  // Prints either the places that list a name or a statement that none does, with a suggestion if
  // there is one. `app_key` changes the wording, because a name missing under one app key may well
  // be listed under another.
  std::string text = "  names tried:\n";
  for (const DataValue& name : names) {
    text += "    \"" + Text(name.find("name")) + "\": ";
    const DataValue& app_keys = *name.find("appKeys");
    if (app_keys.size() == 0) {
      text += app_key != nullptr ? "not listed under app key \"" + Text(app_key) + "\""
                                 : "no app key lists it";
      text += NearMissText(name) + "\n";
      continue;
    }
    text += "listed by " + AppKeysText(name) + "\n";
  }
  return text;
}

}  // namespace

// Expects a document made by ExplainSearch: members such as "names", "groupFound" and "items" are
// dereferenced without a check.
std::string ExplanationText(const DataValue& explanation) {
  std::string text;
  if (const DataValue* context = explanation.find("context")) {
    for (const DataValue& item : *context) {
      const std::string key = Text(item.find("appKey"));
      const bool named = item.find("names")->size() > 0;
      text += "context item \"" + Text(item.find("type")) + "\": group \"" +
              Text(item.find("group")) + "\"" +
              (key.empty() ? ", every app key" : ", app key \"" + key + "\"") + ", names " +
              (named ? Joined(item.find("names"), "\"") : "none");
      // Reports the first obstacle only: an unknown group, then an unknown app key, then missing
      // names. An item that passes all three ends without a remark, although a "listedElsewhere"
      // line may follow.
      if (!item.find("groupFound")->boolValue()) {
        text += ": no such group" + NearMissText(item);
      } else if (const DataValue* key_found = item.find("appKeyFound");
                 key_found != nullptr && !key_found->boolValue()) {
        text += ": no such app key in the group" + NearMissText(item);
      } else if (!named) {
        text += ": its \"Value\" gives no meta names";
      }
      text += "\n";
      if (const DataValue* elsewhere = item.find("listedElsewhere")) {
        const std::string group = "group \"" + Text(item.find("group")) + "\"";
        text +=
            "  " + (key.empty() ? "no app key of " + group + " lists these names; "
                                : "app key \"" + key + "\" of " + group + " lists none of them; ");
        bool first = true;
        for (const DataValue& name : *elsewhere) {
          text += (first ? "\"" : "; \"") + Text(name.find("name")) + "\" is listed by " +
                  AppKeysText(name);
          first = false;
        }
        text += "\n";
      }
    }
  }
  const DataValue* visits = explanation.find("visits");
  const DataValue* searches = explanation.find("searches");
  if (searches == nullptr || searches->size() == 0) {
    // "context" is present exactly when the context search was asked for, so it selects the
    // wording for what that search accepts as a query.
    text += explanation.find("context") != nullptr
                ? "no search ran: the query is not a JSON object or list\n"
                : "no search ran: the query is not a JSON object with members\n";
  }
  // One cursor for all searches: visits are stored in the order they happened, so those of a
  // search lie together. With two context visits and one fallback visit, the context search prints
  // 0 and 1 and stops at 2, where the fallback search picks up.
  int32_t next_visit = 0;
  for (const DataValue& search : *searches) {
    const std::string name = Text(search.find("search"));
    text += name == "fallback" ? "fallback search (the context search found nothing):\n"
                               : name + " search:\n";
    if (const DataValue* reason = search.find("reason")) {
      text += "  no app key was visited: " + WhyText(reason->stringValue(), search) +
              NearMissText(search) + "\n";
    }
    for (; next_visit < visits->size(); ++next_visit) {
      const DataValue& visit = *visits->element(static_cast<uint32_t>(next_visit));
      if (Text(visit.find("search")) != name) break;
      text += "  " + Text(visit.find("group")) + " / " + Text(visit.find("appKey")) + ", names " +
              Joined(visit.find("names"), "\"") + "\n";
      for (const DataValue& item : *visit.find("items")) text += ItemText(item);
    }
    // A context search has no "names" member, so this part is printed for the fallback and the
    // search by action.
    if (const DataValue* names = search.find("names"); names != nullptr && names->size() > 0) {
      text += NamesTriedText(*names, search.find("appKey"));
    }
  }
  const DataValue* result = explanation.find("result");
  // A result that is not an array, as when nothing filled it, counts as 0 items.
  const int32_t count = result != nullptr && result->isArray() ? result->size() : 0;
  text += "result: " + std::to_string(count) + (count == 1 ? " item" : " items") + "\n";
  for (int32_t i = 0; i < count; ++i) {
    const DataValue& item = *result->element(static_cast<uint32_t>(i));
    text += "  " + std::to_string(i + 1) + ". " + AppOf(item, "AppID", "AppName") + " " +
            Text(item.find("AppDes")) + "\n";
  }
  return text;
}

}  // namespace tessel::cli
