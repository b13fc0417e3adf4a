/*
 * Runs the registry's searches as nested loops over groups, app keys and entries. A query value is
 * first turned into a list of meta names (PlainMetaNames) and, except in a search by action, into
 * merged data (PlainResultData); PlainMatch then tries the names on the entries of one app key at
 * a time and appends an item for each hit. Results go onto the end of the caller's `result`, so
 * the order in which groups, app keys and names are visited is part of the outcome. No state is
 * kept between calls.
 */
#include "support/reference_walk.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lookup/result_item.h"

namespace tessel::internal {

namespace {

// The meta names and the result data spelled out plainly, each name a
// string of its own, so that the searches' own (which never spell a name
// out) are held to them. Only for small queries: a long key is copied into
// each of its names.
void AddPlainName(std::vector<std::string>& names, std::string name) {
  // A repeated name keeps its first place. The order must hold, since PlainMatch hands out entries
  // name by name.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

// Longer names come before the bare key, so they claim entries first: key "Share" with value
// {"url": "x"} gives "Share.url", then "Share".
void AddPlainFamily(std::vector<std::string>& names, const std::string& key,
                    const DataValue& value) {
  for (const auto& [k2, v2] : value.members()) AddPlainName(names, key + "." + k2.str());
  for (const DataValue& element : value) {
    for (const auto& [k3, v3] : element.members()) AddPlainName(names, key + "." + k3.str());
  }
  AddPlainName(names, key);
}

// A keyed value yields names for each member, any other value only for the first member of each
// element: [{"A": 1, "B": 2}, {"C": 3}] gives "A" and "C", not "B".
std::vector<std::string> PlainMetaNames(const DataValue& value) {
  std::vector<std::string> names;
  if (value.keyCount() > 0) {
    for (const auto& [key, member] : value.members()) AddPlainFamily(names, key.str(), member);
    return names;
  }
  for (const DataValue& element : value) {
    // membersBegin() is dereferenced below, so an element without members must be passed over
    // first.
    if (element.keyCount() == 0) continue;
    AddPlainFamily(names, element.membersBegin()->first.str(), element.membersBegin()->second);
  }
  return names;
}

// Folds a list of one-key elements into one keyed value, where a repeated key gathers a list:
// [{"A": 1}, {"A": 2}, {"B": 3}] becomes {"A": [1, 2], "B": 3}. A value that has keys is returned
// as it is.
DataValue PlainResultData(const DataValue& value) {
  if (value.keyCount() > 0) return value;
  DataValue data;
  for (const DataValue& element : value) {
    if (element.keyCount() == 0) continue;
    DataValue& slot = data.member(element.membersBegin()->first);
    const DataValue& first = element.membersBegin()->second;
    // A null slot counts as unfilled, so a null stored for a key is replaced by that key's next
    // value and not kept in a list.
    if (slot.isNull()) {
      slot = first;
    } else if (slot.isArray() && slot.size() > 0) {
      // A first value that is itself a non-empty list is extended, not nested: [1] followed by 2
      // gives [1, 2].
      slot.at(static_cast<uint32_t>(slot.size())) = first;
    } else {
      // The pair is built apart because it reads `slot`, which is then overwritten.
      DataValue list = DataValue::list({slot, first});
      slot = std::move(list);
    }
  }
  return data;
}

// A result item made member by member, so that the searches' own (made in
// one block, from the registry's compact entries) are held to it.
DataValue PlainResultItem(const AppEntry& entry, const DataValue& data, uint32_t handler_id) {
  DataValue item;
  item.member(kKeyAppID) = entry.id;
  item.member(kKeyAppView) = entry.view;
  item.member(kKeyAppName) = entry.name;
  item.member(kKeyAppDes) = entry.des;
  item.member(kKeyAppType) = entry.disptype;
  item.member(kKeyAppHandler) = static_cast<int32_t>(handler_id);
  item.member(kKeyData) = data;
  return item;
}

// The entry matching in its plainest form, so that the searches' own
// matching is held to it: for each name in order, the first entry not yet
// taken that lists it.
bool PlainMatch(const std::vector<std::string>& names, const std::vector<AppEntry>& entries,
                const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  // Positions are taken per call, that is per app key. With entries [a, b] and [a] and the names
  // a, b, the first entry takes "a"; "b" then finds it taken, and the second entry is not
  // returned.
  std::vector<uint32_t> taken;
  bool appended = false;
  for (const std::string& name : names) {
    for (uint32_t pos = 0; pos < entries.size(); ++pos) {
      if (std::find(taken.begin(), taken.end(), pos) != taken.end()) continue;
      const AppEntry& entry = entries[pos];
      if (std::find(entry.meta_list.begin(), entry.meta_list.end(), name) ==
          entry.meta_list.end()) {
        continue;
      }
      AppendResultItem(result, PlainResultItem(entry, data, handlers.IdentifierOf(entry.handler)));
      taken.push_back(pos);
      appended = true;
      // One name takes at most one entry; the next name starts again from the first position.
      break;
    }
  }
  return appended;
}

// The group and app key a context item's "Type" names: the text before the
// first dot, and all after it.
std::pair<std::string, std::string> PlainTypeName(std::string_view type) {
  std::size_t dot = type.find('.');
  // The empty second part means no filter on the app key to the callers; "Chat." splits to the
  // same pair as "Chat".
  if (dot == std::string_view::npos) return {std::string(type), std::string()};
  return {std::string(type.substr(0, dot)), std::string(type.substr(dot + 1))};
}

bool PlainSearchGroup(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                      const DataValue& item, DataValue* result) {
  const DataValue* type = item.find("Type");
  const DataValue* value = item.find("Value");
  // Stands in for a missing "Value"; it is declared at this level because `value` may point at it
  // until the end.
  const DataValue none;
  if (value == nullptr) value = &none;
  std::vector<std::string> names = PlainMetaNames(*value);
  if (names.empty()) return false;
  auto [group, app_key] = PlainTypeName(type == nullptr ? std::string() : type->asString());
  auto keys = groups.find(group);
  if (keys == groups.end()) return false;
  DataValue data = PlainResultData(*value);
  bool appended = false;
  for (const auto& [key, entries] : keys->second) {
    // Each app key is matched afresh, so one name can return an entry from each app key of the
    // group.
    if (!app_key.empty() && key != app_key) continue;
    if (PlainMatch(names, entries, data, handlers, result)) appended = true;
  }
  return appended;
}

}  // namespace

bool WalkSearchByContext(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                         const DataValue& query, DataValue* result) {
  const DataValue* context = query.find("Context");
  if (context == nullptr || !context->isArray()) return false;
  bool found = false;
  // A context with keys is itself searched as one item, before its elements, and so its results
  // come first.
  if (context->keyCount() > 0) found = PlainSearchGroup(groups, handlers, *context, result);
  for (const DataValue& element : *context) {
    // The search stands before `found` is set, not behind a test of it, so later elements are
    // searched even after a hit.
    if (element.isArray() && PlainSearchGroup(groups, handlers, element, result)) found = true;
  }
  return found;
}

DataValue WalkQueryMetaList(const AppRegistry::Groups& groups, std::string_view group,
                            std::string_view app_key, uint32_t flags) {
  auto [group_name, key_filter] = PlainTypeName(group);
  // A dot in `group` overrides `app_key`: "Share.Notes" with app key "Other" lists Notes, and
  // "Share." lists every app key of Share.
  if (group.find('.') == std::string_view::npos) key_filter = std::string(app_key);
  DataValue list;
  auto keys = groups.find(group_name);
  if (keys == groups.end()) return list;
  for (const auto& [key, entries] : keys->second) {
    if (!key_filter.empty() && key != key_filter) continue;
    for (const AppEntry& entry : entries) {
      // Bit 1 takes the MetaList names and bit 2 the ExMetaList names; with 3, each entry gives
      // its MetaList names first. Repeated names stay in the list.
      if (flags & 1) {
        for (const std::string& name : entry.meta_list)
          list.at(static_cast<uint32_t>(list.size())) = name;
      }
      if (flags & 2) {
        for (const std::string& name : entry.ex_meta_list)
          list.at(static_cast<uint32_t>(list.size())) = name;
      }
    }
  }
  return list;
}

bool WalkSearchAll(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                   const DataValue& query, DataValue* result) {
  std::vector<std::string> names = PlainMetaNames(query);
  if (names.empty()) return false;
  DataValue data = PlainResultData(query);
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      if (PlainMatch(names, entries, data, handlers, result)) appended = true;
    }
  }
  return appended;
}

bool WalkSearchByAction(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                        const DataValue& query, DataValue* result, std::string_view app_key) {
  std::vector<std::string> names = PlainMetaNames(query);
  if (names.empty()) return false;
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      if (!app_key.empty() && key != app_key) continue;
      // The query itself goes into each result item, unlike in WalkSearchAll, which passes the
      // merged form.
      if (PlainMatch(names, entries, query, handlers, result)) appended = true;
    }
  }
  return appended;
}

}  // namespace tessel::internal
