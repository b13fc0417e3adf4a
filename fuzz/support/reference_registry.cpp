/*
 * Works out, independently of the module, what registering, searching, querying and requesting
 * should give. A search turns its query into a list of names and a data value, then MatchEntries
 * compares the names with each entry's meta list and appends an item per match. Entries are kept
 * by group and app key, in the order of registration within a key, and that order shows in the
 * results. Request uses none of this: it works from the item it is given and the filed handler
 * identifiers.
 */
#include "reference_registry.h"

#include <algorithm>
#include <utility>

namespace tessel::fuzzing {
namespace {

// Drops repeats but keeps the order of first appearance, which MatchEntries depends on.
void AddName(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

// Names that one member stands for, the longer ones first. The key "Image" with the value [{"src":
// 1}] gives "Image.src" and then "Image", so an entry listing the longer name is matched first.
void AddFamily(std::vector<std::string>& names, const std::string& key, const DataValue& value) {
  if (value.isArray()) {
    for (auto it = value.membersBegin(); it != value.membersEnd(); ++it) {
      AddName(names, key + "." + it->first.str());
    }
    for (const DataValue& element : value) {
      if (!element.isArray()) continue;
      for (auto it = element.membersBegin(); it != element.membersEnd(); ++it) {
        AddName(names, key + "." + it->first.str());
      }
    }
  }
  AddName(names, key);
}

bool HasMembers(const DataValue& v) {
  return v.isArray() && v.keyCount() > 0;
}

void Append(DataValue* result, DataValue item) {
  result->ensureArray();
  // Writing at the index size() extends the list by one item.
  result->at(static_cast<uint32_t>(result->size())) = std::move(item);
}

// One app key's entries against the names; true when an item was appended.
bool MatchEntries(const std::vector<std::string>& names, const std::vector<ReferenceEntry>& entries,
                  DataValue* result, const DataValue& data) {
  // Indexes of entries already matched in this call. An entry yields one item at most, however
  // many of the names it lists.
  std::vector<size_t> taken;
  bool appended = false;
  for (const std::string& name : names) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
      const auto& meta = entries[i].meta_list;
      if (std::find(meta.begin(), meta.end(), name) == meta.end()) continue;
      Append(result, ReferenceResultItem(entries[i], data));
      taken.push_back(i);
      appended = true;
      // A name is used up by its first free entry. With entries {Text, Share} and {Text, Url}, the
      // name Text alone finds only the first, while Text and Url find both.
      break;
    }
  }
  return appended;
}

// Text before the first dot and after it; no dot: all of it, and "".
std::pair<std::string, std::string> Split(const std::string& text, std::string app_key) {
  size_t dot = text.find('.');
  // Without a dot the app key passed in is handed back; with one, it is dropped in favour of the
  // text after the dot.
  if (dot == std::string::npos) return {text, std::move(app_key)};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

std::string Text(const char* text) {
  return text ? text : "";
}

const DataValue& MemberOrNull(const DataValue& v, const char* key) {
  // Static, so that the returned reference stays valid. When the member exists, the reference is
  // good only as long as `v` is.
  static const DataValue kNull;
  const DataValue* found = v.find(key);
  return found ? *found : kNull;
}

}  // namespace

// Named members take precedence: once there is one, unnamed elements are ignored.
std::vector<std::string> ReferenceMetaNames(const DataValue& value) {
  std::vector<std::string> names;
  if (!value.isArray()) return names;
  if (value.keyCount() > 0) {
    for (auto it = value.membersBegin(); it != value.membersEnd(); ++it) {
      AddFamily(names, it->first.str(), it->second);
    }
    return names;
  }
  for (const DataValue& element : value) {
    if (!HasMembers(element)) continue;
    // Only the first member of an element counts: [{"Text": 1, "Url": 2}] gives Text and not Url.
    auto first = element.membersBegin();
    AddFamily(names, first->first.str(), first->second);
  }
  return names;
}

// A value with named members is its own data. A list of objects is merged by the first member of
// each: [{"Text": "a"}, {"Text": "b"}, {"Text": "c"}] becomes {"Text": ["a", "b", "c"]}.
DataValue ReferenceResultData(const DataValue& value) {
  if (HasMembers(value)) return value;
  DataValue data;
  if (!value.isArray()) return data;
  for (const DataValue& element : value) {
    if (!HasMembers(element)) continue;
    auto first = element.membersBegin();
    DataValue& slot = data.member(first->first);
    // Null means not yet filled, so a null first value is replaced by the next one for the same
    // name and not collected.
    if (slot.isNull()) {
      slot = first->second;
      continue;
    }
    // The second value for a name turns a single value into a list. A first value that is already
    // a filled list is extended as it is: ["a"] followed by "b" gives ["a", "b"].
    if (!(slot.isArray() && slot.size() > 0)) {
      DataValue old = std::move(slot);
      slot = DataValue();
      slot.at(0) = std::move(old);
    }
    slot.at(static_cast<uint32_t>(slot.size())) = first->second;
  }
  return data;
}

// These keys are the ones Request looks up, so a found item can be requested unchanged.
DataValue ReferenceResultItem(const ReferenceEntry& entry, const DataValue& data) {
  DataValue item;
  item.ensureArray();
  item.member("AppID") = entry.id;
  item.member("AppView") = entry.view;
  item.member("AppName") = entry.name;
  item.member("AppDes") = entry.des;
  item.member("AppType") = entry.disp_type;
  // Stored as a signed number; Request casts it back to the same unsigned identifier.
  item.member("AppHanler") = static_cast<int32_t>(entry.handler_id);
  item.member("Data") = data;
  return item;
}

std::string ReferencePackagePath(const std::string& name) {
  return "platformmisc:NimboApp/" + name + ".app";
}

void ReferenceRegistry::Register(const std::string& group, const std::string& app_key,
                                 ReferenceEntry entry) {
  // Missing groups and keys are created here. A repeated registration is added behind the earlier
  // one and does not replace it.
  groups_[group][app_key].push_back(std::move(entry));
}

size_t ReferenceRegistry::EntryCount(const std::string& group, const std::string& app_key) const {
  auto g = groups_.find(group);
  if (g == groups_.end()) return 0;
  auto k = g->second.find(app_key);
  return k == g->second.end() ? 0 : k->second.size();
}

bool ReferenceRegistry::SearchGroup(const DataValue& value, DataValue* result,
                                    const std::string& group, const std::string& app_key) const {
  std::vector<std::string> names = ReferenceMetaNames(value);
  // Leaves before `result` is touched, so a value without names does not turn it into an array.
  if (names.empty()) return false;
  auto g = groups_.find(group);
  if (g == groups_.end()) return false;
  DataValue data = ReferenceResultData(value);
  bool found = false;
  for (const auto& [key, entries] : g->second) {
    if (!app_key.empty() && app_key != key) continue;
    // MatchEntries stands on the left of || so that it still runs after an earlier hit. The other
    // way round, the search would stop at the first matching key.
    found = MatchEntries(names, entries, result, data) || found;
  }
  return found;
}

bool ReferenceRegistry::SearchByContext(const DataValue& query, DataValue* result) const {
  const DataValue& context = MemberOrNull(query, "Context");
  if (!context.isArray()) return false;
  bool found = false;
  auto search_item = [&](const DataValue& item) {
    // "Share.Mail" limits the search to one app key; "Share" leaves the key empty, which lets
    // every key in the group through.
    auto [group, appKey] = Split(MemberOrNull(item, "Type").asString(), "");
    return SearchGroup(MemberOrNull(item, "Value"), result, group, appKey);
  };
  // Context may be one item, a list of items or both at once, so its own members are tried first
  // and then its elements.
  if (context.keyCount() > 0) found = search_item(context);
  for (const DataValue& element : context) {
    if (element.isArray() && search_item(element)) found = true;
  }
  return found;
}

bool ReferenceRegistry::SearchAll(const DataValue& query, DataValue* result) const {
  std::vector<std::string> names = ReferenceMetaNames(query);
  if (names.empty()) return false;
  DataValue data = ReferenceResultData(query);
  bool found = false;
  for (const auto& [group, appKeys] : groups_) {
    for (const auto& [key, entries] : appKeys) {
      found = MatchEntries(names, entries, result, data) || found;
    }
  }
  return found;
}

bool ReferenceRegistry::Search(const DataValue& query, DataValue* result) const {
  if (result == nullptr || !query.isArray()) return false;
  // The search of all groups is a fallback, made only when the context gave no item.
  if (SearchByContext(query, result)) return true;
  return SearchAll(query, result);
}

bool ReferenceRegistry::SearchByAction(const char* app_key, const DataValue& query,
                                       DataValue* result) const {
  // Stricter than Search: a plain list of objects is refused, since the query needs at least one
  // named member.
  if (result == nullptr || !query.isArray() || query.keyCount() == 0) return false;
  std::vector<std::string> names = ReferenceMetaNames(query);
  std::string filter = Text(app_key);
  bool found = false;
  for (const auto& [group, appKeys] : groups_) {
    for (const auto& [key, entries] : appKeys) {
      if (!filter.empty() && filter != key) continue;
      // The query is passed on as the data, because a value with named members is its own result
      // data.
      found = MatchEntries(names, entries, result, query) || found;
    }
  }
  return found;
}

bool ReferenceRegistry::QueryMetaList(const char* group, const char* app_key, uint32_t flags,
                                      DataValue* result) const {
  if (result == nullptr) return false;
  auto [groupName, key] = Split(Text(group), Text(app_key));
  // Built apart and moved over at the end, so former content is replaced even when nothing was
  // found. An unknown group still returns true.
  DataValue list;
  auto g = groups_.find(groupName);
  if (g != groups_.end()) {
    for (const auto& [name, entries] : g->second) {
      if (!key.empty() && key != name) continue;
      for (const ReferenceEntry& entry : entries) {
        // The bits are tested for each entry, so with flags 3 an entry's meta names are followed
        // by its ex names before the next entry begins. Bits other than these two have no effect.
        if (flags & 1) {
          for (const auto& m : entry.meta_list) list.at(static_cast<uint32_t>(list.size())) = m;
        }
        if (flags & 2) {
          for (const auto& m : entry.ex_meta_list) list.at(static_cast<uint32_t>(list.size())) = m;
        }
      }
    }
  }
  *result = std::move(list);
  return true;
}

// A name that keeps the package path inside the apps' folder: no NUL byte,
// no ':', no leading separator and no ".." segment.
bool SafeAppName(const std::string& name) {
  if (name.find('\0') != std::string::npos || name.find(':') != std::string::npos) return false;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  std::string segment;
  // The added "/" closes the last segment, so "a/.." is refused too. Only a whole segment counts:
  // "a..b" passes.
  for (char c : name + "/") {
    if (c == '/' || c == '\\') {
      if (segment == "..") return false;
      segment.clear();
    } else {
      segment += c;
    }
  }
  return true;
}

ExpectedDispatch ReferenceRegistry::Request(const DataValue& request, bool has_callback) const {
  ExpectedDispatch out;
  if (!has_callback) return out;
  const DataValue& data = MemberOrNull(request, "Data");
  if (!HasMembers(data) || !SafeAppName(MemberOrNull(request, "AppName").asString())) {
    out.callback = true;
    return out;  // rejected: served 0, everything else empty
  }
  int32_t type = MemberOrNull(request, "AppType").asInt();
  // Set before the type is looked at, so a type 3 request succeeds even when its handler
  // identifier is unknown and nothing is called.
  out.result = true;
  if (type == 3) {
    auto id = static_cast<uint32_t>(MemberOrNull(request, "AppHanler").asInt());
    if (std::find(handlers_.begin(), handlers_.end(), id) != handlers_.end()) {
      out.handler_id = id;
      out.data = data;
    }
    return out;
  }
  out.callback = true;
  out.served = 1;
  out.app_id = MemberOrNull(request, "AppID").asInt();
  out.package_path = ReferencePackagePath(MemberOrNull(request, "AppName").asString());
  out.view = MemberOrNull(request, "AppView").asString();
  out.app_type = type;
  out.data = data;
  return out;
}

}  // namespace tessel::fuzzing
