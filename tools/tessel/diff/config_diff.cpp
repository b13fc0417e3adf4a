/*
 * Compares two configuration files and words the outcome. DiffConfigs loads each file into a
 * registry of its own, takes plain snapshots of both, merges them group by group and key by key,
 * and hands each pair of item lists to CompareAppKey, which also adds to the shared Counts. The
 * names the snapshots list are then searched for in both live registries. All of it ends up in one
 * DataValue document, and DiffText reads nothing but that document, so the member names written in
 * the first half must match those looked up in the second.
 */
#include "diff/config_diff.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "check/config_check.h"
#include "check/unreachable_items.h"
#include "cli/host_inputs.h"
#include "cli/input_files.h"
#include "host_system/utf8_path.h"
#include "lookup/app_search.h"
#include "module/app_registry.h"
#include "module/browser_registration.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "nimbo_control/control.h"

namespace tessel::cli {

namespace {

namespace control = nimbo::control;
namespace fs = std::filesystem;

using EntryList = internal::AppRegistry::EntryList;

// Why the loader filed nothing from `file`, as `check` places it.
std::string NotWellFormed(const std::string& file) {
  // The file is read a second time here, by the checker, because the loader's own parse gives no
  // more than a yes or no. If the checker finds no error of its own, the message stays without a
  // place.
  const ConfigCheck check =
      CheckMetaAppConfig(ReadInputBytes(file, kMaxConfigBytes), CheckedItems::kCounted);
  std::string why = "cannot read " + file + ": not well-formed XML";
  if (!check.well_formed && !check.diagnostics.empty()) {
    const Diagnostic& error = check.diagnostics.front();
    why += " (line " + std::to_string(error.line) + ", column " + std::to_string(error.column) +
           ": " + error.message + "); 'tessel check' shows where";
  }
  return why;
}

// One configuration, filed as the module files its own: the built-in
// browser app, then the file through the module's loader. The loader opens
// files by the platform's aliases only, so the file's folder goes behind
// "platformmisc:" for the load; the platform tells how the open and the
// parse went.
class LoadedConfig {
 public:
  // Throws InputError from the constructor, so a LoadedConfig that exists holds a file that was
  // read and parsed.
  explicit LoadedConfig(const std::string& file) : registry_(handlers_) {
    RequireRegularFile(file);
    const fs::path path = fs::absolute(PathFromUtf8(file));
    // Must come before the load, which finds the file through this alias. For "/work/new/a.xml"
    // the alias stands for "/work/new" and the loader is given the alias followed by "a.xml". The
    // setting lives outside this object, so loading a second configuration replaces it; the first
    // registry is already filled by then.
    control::SetAliasFolder(control::kPlatformAlias, Utf8Of(path.parent_path()));
    internal::RegisterBrowserApp(registry_, handlers_);
    internal::LoadMetaAppConfig(std::string(control::kPlatformAlias) + Utf8Of(path.filename()),
                                registry_);
    // The last recorded activity is taken as the loader's open, so no other file may be opened
    // between the load and this call. The open is checked before the parse, so that an unreadable
    // file is not reported as malformed.
    const std::vector<control::FileActivity> opens = control::FileActivities();
    if (opens.empty() || !opens.back().read) throw InputError("cannot read " + file);
    const std::vector<control::XmlParse> parses = control::XmlParses();
    if (parses.empty() || !parses.back().well_formed) throw InputError(NotWellFormed(file));
  }

  // The reference is good for as long as this LoadedConfig lives.
  const internal::AppRegistry& Registry() const { return registry_; }

 private:
  // Declared before registry_, which is constructed from it: members are built in the order of
  // declaration and destroyed in reverse, so the table is there for the registry's whole life.
  internal::HandlerTable handlers_;
  internal::AppRegistry registry_;
};

// An empty vector gives an empty array and not a null value, thanks to ensureArray.
DataValue StringList(const std::vector<std::string>& names) {
  DataValue list;
  list.ensureArray();
  for (const std::string& name : names) {
    list.at(static_cast<uint32_t>(list.size())) = DataValue(std::string_view(name));
  }
  return list;
}

// Grows the array by one by writing at index size(), one past the last element.
void Append(DataValue& list, DataValue value) {
  list.at(static_cast<uint32_t>(list.size())) = std::move(value);
}

// Default-constructed values are null, so each list of the document starts here; one that stays
// empty still counts as an array of size 0.
DataValue EmptyList() {
  DataValue list;
  list.ensureArray();
  return list;
}

// The position is the zero-based index in the entry list of the item's own file, so the same item
// can have different positions in the old and the new document parts.
DataValue ItemValue(const internal::AppEntry& entry, std::size_t position) {
  DataValue item;
  item.member("position") = DataValue(static_cast<int32_t>(position));
  item.member("id") = DataValue(entry.id);
  item.member("name") = DataValue(std::string_view(entry.name));
  item.member("des") = DataValue(std::string_view(entry.des));
  item.member("view") = DataValue(std::string_view(entry.view));
  item.member("disptype") = DataValue(entry.disptype);
  item.member("metaList") = StringList(entry.meta_list);
  item.member("exMetaList") = StringList(entry.ex_meta_list);
  return item;
}

// The names of `from` that `other` does not list, each once, in order.
DataValue NamesNotIn(const std::vector<std::string>& from, const std::vector<std::string>& other) {
  // Both sets hold views into the strings of the two arguments, which outlive them. With `from` a,
  // b, a, c and `other` b the result is a, c: b is listed, and the second a is already in `seen`.
  const std::unordered_set<std::string_view> listed(other.begin(), other.end());
  std::unordered_set<std::string_view> seen;
  DataValue names = EmptyList();
  for (const std::string& name : from) {
    if (!listed.count(name) && seen.insert(name).second) Append(names, DataValue(name));
  }
  return names;
}

// Compares the lists as sets of names, so two lists with the same names in another order give two
// empty parts. The caller decides beforehand whether the lists differ at all.
DataValue ListChange(const std::vector<std::string>& old_list,
                     const std::vector<std::string>& new_list) {
  DataValue change;
  change.member("added") = NamesNotIn(new_list, old_list);
  change.member("removed") = NamesNotIn(old_list, new_list);
  return change;
}

// Totals over all app keys for the summary. CompareAppKey adds to them and does not reset them, so
// one object must be passed through the whole comparison.
struct Counts {
  int32_t added = 0;
  int32_t removed = 0;
  int32_t changed = 0;
  int32_t unreachable = 0;
  int32_t reachable = 0;
};

// The result is indexed like `entries`. Only the MetaLists are handed over, as pointers into
// `entries`, so the entries must stay in place during the call.
std::vector<Reach> ReachOf(const EntryList& entries) {
  std::vector<const std::vector<std::string>*> lists;
  lists.reserve(entries.size());
  for (const internal::AppEntry& entry : entries) lists.push_back(&entry.meta_list);
  return FindUnreachableEntries(lists);
}

// The items of one app key in both files: what was added, removed and
// changed, and what no query can return any more, or can again. Null when
// nothing differs.
DataValue CompareAppKey(const EntryList& olds, const EntryList& news, Counts& counts) {
  // Items are matched by id and name, the k-th of a pair with the k-th.
  auto key = [](const internal::AppEntry& entry) {
    // The id is all digits with perhaps a sign, so the first line break ends it and no two
    // different pairs share a key: id 1 with name "2x" and id 12 with name "x" stay apart.
    return std::to_string(entry.id) + '\n' + entry.name;
  };
  std::unordered_map<std::string, std::vector<std::size_t>> new_by_key;
  // Filled from the last item to the first, so that back() is the lowest position not yet taken.
  // If positions 1 and 4 share a key, the vector is {4, 1} and the old items take 1 first, then 4.
  for (std::size_t i = news.size(); i-- > 0;) new_by_key[key(news[i])].push_back(i);
  std::vector<std::pair<std::size_t, std::size_t>> matched;  // (old, new), in old order
  std::vector<bool> new_matched(news.size(), false);
  DataValue removed = EmptyList();
  for (std::size_t i = 0; i < olds.size(); ++i) {
    auto found = new_by_key.find(key(olds[i]));
    // Either the new file has no such item, or earlier old items have used up its positions: of
    // three equal old items against two new ones, the third is removed.
    if (found == new_by_key.end() || found->second.empty()) {
      Append(removed, ItemValue(olds[i], i));
      continue;
    }
    matched.emplace_back(i, found->second.back());
    new_matched[found->second.back()] = true;
    found->second.pop_back();
  }
  // Worked out over the complete lists, matched or not, so both results can be indexed by the
  // positions kept in `matched`.
  const std::vector<Reach> old_reach = ReachOf(olds);
  const std::vector<Reach> new_reach = ReachOf(news);
  DataValue added = EmptyList();
  // Whatever no old item has claimed is new. The "unreachable" member is set only when true;
  // DiffText tests for its presence.
  for (std::size_t i = 0; i < news.size(); ++i) {
    if (new_matched[i]) continue;
    DataValue item = ItemValue(news[i], i);
    if (new_reach[i] == Reach::kUnreachable) item.member("unreachable") = DataValue(true);
    Append(added, std::move(item));
  }
  // A matched item moved when its rank among the matched items differs.
  std::vector<std::size_t> by_new(matched.size());
  // `matched` is in old order, so k is an item's rank in the old file; after sorting by new
  // position, the index into by_new is its rank in the new one. Ranks are used and not positions,
  // so an item inserted in front moves nothing: pairs (0,1) and (1,2) keep ranks 0 and 1. Pairs
  // (0,1) and (1,0) give by_new {1, 0}, and both count as moved.
  for (std::size_t k = 0; k < by_new.size(); ++k) by_new[k] = k;
  std::sort(by_new.begin(), by_new.end(),
            [&](std::size_t a, std::size_t b) { return matched[a].second < matched[b].second; });
  std::vector<bool> moved(matched.size(), false);
  for (std::size_t rank = 0; rank < by_new.size(); ++rank)
    moved[by_new[rank]] = by_new[rank] != rank;

  DataValue changed = EmptyList();
  DataValue unreachable = EmptyList();
  DataValue reachable = EmptyList();
  for (std::size_t k = 0; k < matched.size(); ++k) {
    const auto [o, n] = matched[k];
    const internal::AppEntry& was = olds[o];
    const internal::AppEntry& is = news[n];
    DataValue attributes = EmptyList();
    // These strings are also the member names that ItemValue writes: ChangeLine uses them to look
    // up the old and new values.
    if (was.des != is.des) Append(attributes, DataValue("des"));
    if (was.view != is.view) Append(attributes, DataValue("view"));
    if (was.disptype != is.disptype) Append(attributes, DataValue("disptype"));
    // Vectors compare element by element, so a mere change of order counts as a change too.
    const bool meta_changed = was.meta_list != is.meta_list;
    const bool ex_meta_changed = was.ex_meta_list != is.ex_meta_list;
    if (attributes.size() > 0 || meta_changed || ex_meta_changed || moved[k]) {
      DataValue change;
      change.member("old") = ItemValue(was, o);
      change.member("new") = ItemValue(is, n);
      change.member("attributes") = std::move(attributes);
      if (meta_changed) change.member("metaList") = ListChange(was.meta_list, is.meta_list);
      if (ex_meta_changed) {
        change.member("exMetaList") = ListChange(was.ex_meta_list, is.ex_meta_list);
      }
      // An element of vector<bool> is a proxy object, hence the cast to a real bool.
      change.member("moved") = DataValue(static_cast<bool>(moved[k]));
      Append(changed, std::move(change));
    }
    // Kept apart from the test above, since reach depends on the whole list: an item that is
    // itself unchanged can be listed here because of an edit to another one. Only a turn between
    // kReturnable and kUnreachable counts.
    if (old_reach[o] == Reach::kReturnable && new_reach[n] == Reach::kUnreachable) {
      Append(unreachable, ItemValue(is, n));
    } else if (old_reach[o] == Reach::kUnreachable && new_reach[n] == Reach::kReturnable) {
      Append(reachable, ItemValue(is, n));
    }
  }
  // The sizes must be read before the lists are moved into `out` below.
  counts.added += added.size();
  counts.removed += removed.size();
  counts.changed += changed.size();
  counts.unreachable += unreachable.size();
  counts.reachable += reachable.size();
  // Null tells CompareAppKeys to leave this app key out of the document.
  if (added.size() + removed.size() + changed.size() + unreachable.size() + reachable.size() == 0) {
    return DataValue();
  }
  DataValue out;
  out.member("added") = std::move(added);
  out.member("removed") = std::move(removed);
  out.member("changed") = std::move(changed);
  out.member("unreachable") = std::move(unreachable);
  out.member("reachable") = std::move(reachable);
  return out;
}

// Every app key of either file, in key order (both maps order alike).
DataValue CompareAppKeys(const internal::AppRegistry::Groups& olds,
                         const internal::AppRegistry::Groups& news, Counts& counts) {
  // Stands for the side that lacks an app key, so that all items of the other side come out as
  // added or removed.
  static const EntryList kNone;
  DataValue app_keys = EmptyList();
  auto compare = [&](const std::string& group, const std::string& key, const EntryList& was,
                     const EntryList& is) {
    DataValue out = CompareAppKey(was, is, counts);
    if (out.isNull()) return;
    DataValue entry;
    entry.member("group") = DataValue(std::string_view(group));
    entry.member("appKey") = DataValue(std::string_view(key));
    for (const char* part : {"added", "removed", "changed", "unreachable", "reachable"}) {
      entry.member(part) = std::move(out.member(part));
    }
    Append(app_keys, std::move(entry));
  };
  // A merge of the two sorted maps of sorted maps.
  auto walk_keys = [&](const std::string& group, const internal::AppRegistry::AppKeys* was,
                       const internal::AppRegistry::AppKeys* is) {
    // A group missing from one file is walked as an empty map, which sends every app key of the
    // other file through `compare`.
    static const internal::AppRegistry::AppKeys kNoKeys;
    if (was == nullptr) was = &kNoKeys;
    if (is == nullptr) is = &kNoKeys;
    auto a = was->begin();
    auto b = is->begin();
    while (a != was->end() || b != is->end()) {
      // The end checks come first in each condition, so an iterator at its end is not
      // dereferenced. In the second branch b is valid, as the first has taken the case where it is
      // exhausted. Old keys a, c against new keys b, c give a as old only, b as new only, and c
      // compared on both sides.
      if (b == is->end() || (a != was->end() && a->first < b->first)) {
        compare(group, a->first, a->second, kNone);
        ++a;
      } else if (a == was->end() || b->first < a->first) {
        compare(group, b->first, kNone, b->second);
        ++b;
      } else {
        compare(group, a->first, a->second, b->second);
        ++a;
        ++b;
      }
    }
  };
  // The same merge one level up, over the groups; a null pointer marks the side without the group.
  auto a = olds.begin();
  auto b = news.begin();
  while (a != olds.end() || b != news.end()) {
    if (b == news.end() || (a != olds.end() && a->first < b->first)) {
      walk_keys(a->first, &a->second, nullptr);
      ++a;
    } else if (a == olds.end() || b->first < a->first) {
      walk_keys(b->first, nullptr, &b->second);
      ++b;
    } else {
      walk_keys(a->first, &a->second, &b->second);
      ++a;
      ++b;
    }
  }
  return app_keys;
}

// Every name that a MetaList of either file lists, each once, in byte order.
std::vector<std::string> ListedNames(const internal::AppRegistry::Groups& olds,
                                     const internal::AppRegistry::Groups& news) {
  // The views point into the maps and not into `names`, whose strings may move as the vector
  // grows. `names` holds copies because the caller drops the maps before it uses them.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> names;
  for (const internal::AppRegistry::Groups* groups : {&olds, &news}) {
    for (const auto& [group, keys] : *groups) {
      for (const auto& [key, entries] : keys) {
        for (const internal::AppEntry& entry : entries) {
          for (const std::string& name : entry.meta_list) {
            if (seen.insert(name).second) names.push_back(name);
          }
        }
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Who answers the one-name search by action for `name` (the module's own
// search, over every app key): each item's id and name, in order.
DataValue Answer(const internal::AppRegistry& registry, const std::string& name) {
  // The query has the name as its single member, and the empty view takes the place of an app key.
  DataValue query;
  query.member(name) = DataValue(1);
  DataValue result;
  internal::AppSearchByAction(registry, std::string_view(), query, &result);
  DataValue answer = EmptyList();
  // A result that is no array counts as an answer without items.
  if (!result.isArray()) return answer;
  for (const DataValue& item : result) {
    DataValue who;
    const DataValue* id = item.find("AppID");
    const DataValue* app_name = item.find("AppName");
    // A missing member becomes 0 or an empty string, so that each answer carries both "id" and
    // "name", which SameAnswer relies on.
    who.member("id") = DataValue(id != nullptr ? id->intValue() : 0);
    who.member("name") = DataValue(app_name != nullptr ? app_name->stringValue() : "");
    // A file gives no handlers: the one app served by one is the browser's.
    const DataValue* handler = item.find("AppHanler");
    if (handler != nullptr && handler->intValue() != 0) who.member("builtIn") = DataValue(true);
    Append(answer, std::move(who));
  }
  return answer;
}

// Goes position by position, so the same items in another order are a different answer. The
// results of find are used without a null check, which holds for lists made by Answer.
bool SameAnswer(const DataValue& a, const DataValue& b) {
  if (a.size() != b.size()) return false;
  for (int32_t i = 0; i < a.size(); ++i) {
    const DataValue& x = *a.element(static_cast<uint32_t>(i));
    const DataValue& y = *b.element(static_cast<uint32_t>(i));
    if (x.find("id")->intValue() != y.find("id")->intValue() ||
        x.find("name")->stringValue() != y.find("name")->stringValue()) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The old file is loaded in full before the new one, so when both are bad the error names the old.
// Both registries live to the end of the function, because the searches run on them after the
// snapshots are gone.
DataValue DiffConfigs(const std::string& old_file, const std::string& new_file) {
  const LoadedConfig olds(old_file);
  const LoadedConfig news(new_file);
  Counts counts;
  DataValue diff;
  diff.member("old") = DataValue(std::string_view(old_file));
  diff.member("new") = DataValue(std::string_view(new_file));
  DataValue app_keys;
  std::vector<std::string> names;
  {
    // The plain copies serve the comparison of items and go before the
    // searches run.
    const internal::AppRegistry::Groups old_groups = olds.Registry().Snapshot();
    // app_keys and names are declared outside this block because they are needed after the
    // snapshots are freed.
    const internal::AppRegistry::Groups new_groups = news.Registry().Snapshot();
    app_keys = CompareAppKeys(old_groups, new_groups, counts);
    names = ListedNames(old_groups, new_groups);
  }
  DataValue searches = EmptyList();
  for (const std::string& name : names) {
    DataValue was = Answer(olds.Registry(), name);
    DataValue is = Answer(news.Registry(), name);
    // Only names with a different answer get an entry, so the size of `searches` is also the
    // number reported in the summary.
    if (SameAnswer(was, is)) continue;
    DataValue search;
    search.member("name") = DataValue(std::string_view(name));
    search.member("old") = std::move(was);
    search.member("new") = std::move(is);
    Append(searches, std::move(search));
  }
  // Reads both sizes while the lists are still here; app_keys is moved away on the next line. A
  // change in either one makes the files differ.
  diff.member("differ") = DataValue(app_keys.size() + searches.size() > 0);
  diff.member("appKeys") = std::move(app_keys);
  // A reference into `diff`, filled completely before "searches" is added to `diff` below.
  DataValue& summary = diff.member("summary");
  summary.member("added") = DataValue(counts.added);
  summary.member("removed") = DataValue(counts.removed);
  summary.member("changed") = DataValue(counts.changed);
  summary.member("unreachable") = DataValue(counts.unreachable);
  summary.member("reachable") = DataValue(counts.reachable);
  summary.member("searches") = DataValue(searches.size());
  diff.member("searches") = std::move(searches);
  return diff;
}

namespace {

// Takes a pointer so that the result of find can be passed straight in; a missing member reads as
// an empty string.
std::string Text(const DataValue* value) {
  return value != nullptr ? std::string(value->stringValue()) : std::string();
}

// A missing member reads as 0.
int32_t Number(const DataValue& value, const char* member) {
  const DataValue* found = value.find(member);
  return found != nullptr ? found->intValue() : 0;
}

// Joins with commas, as in "a, b"; a list without names gives the word "empty", so that an item
// line does not end in nothing.
std::string Names(const DataValue& list) {
  std::string text;
  for (const DataValue& name : list) text += (text.empty() ? "" : ", ") + Text(&name);
  return text.empty() ? "empty" : text;
}

// Gives for example: 3: "Mail" (id 7), MetaList a, b. The metaList member must be there, as it is
// in what ItemValue makes.
std::string ItemLine(const DataValue& item) {
  return std::to_string(Number(item, "position")) + ": \"" + Text(item.find("name")) + "\" (id " +
         std::to_string(Number(item, "id")) + "), MetaList " + Names(*item.find("metaList"));
}

std::string Quoted(const DataValue* value) {
  return "\"" + Text(value) + "\"";
}

// Leads with the new position and lists the differences after it, for example: 2: "Mail" (id 7):
// view "a" -> "b"; moved from position 0.
std::string ChangeLine(const DataValue& change) {
  const DataValue& was = *change.find("old");
  const DataValue& is = *change.find("new");
  std::string text = std::to_string(Number(is, "position")) + ": \"" + Text(is.find("name")) +
                     "\" (id " + std::to_string(Number(is, "id")) + "):";
  std::string parts;
  // The first piece follows the colon after a space, later ones after a semicolon.
  auto part = [&](const std::string& piece) { parts += (parts.empty() ? " " : "; ") + piece; };
  for (const DataValue& attribute : *change.find("attributes")) {
    const std::string_view attr = attribute.stringValue();
    // disptype is the one numeric attribute; des and view are strings and are shown in quotes.
    if (attr == "disptype") {
      part("disptype " + std::to_string(Number(was, "disptype")) + " -> " +
           std::to_string(Number(is, "disptype")));
    } else {
      part(std::string(attr) + " " + Quoted(was.find(attr)) + " -> " + Quoted(is.find(attr)));
    }
  }
  for (const char* list : {"metaList", "exMetaList"}) {
    const DataValue* names = change.find(list);
    // CompareAppKey sets this member only when the list differs.
    if (names == nullptr) continue;
    // Compared as a string_view, since == on two char pointers would compare addresses and not
    // text.
    std::string piece = list == std::string_view("metaList") ? "MetaList" : "ExMetaList";
    const DataValue& added = *names->find("added");
    const DataValue& removed = *names->find("removed");
    // With a and b added and c removed the piece reads: MetaList + a, b, - c.
    if (added.size() > 0) piece += " + " + Names(added);
    if (removed.size() > 0)
      piece += std::string(added.size() > 0 ? "," : "") + " - " + Names(removed);
    if (added.size() + removed.size() == 0) piece += " in another order";
    part(piece);
  }
  if (change.find("moved")->boolValue()) {
    part("moved from position " + std::to_string(Number(was, "position")));
  }
  return text + parts;
}

// An answer without items reads "nothing", so that both sides of the arrow in DiffText always have
// text.
std::string AnswerText(const DataValue& answer) {
  std::string text;
  for (const DataValue& who : answer) {
    text += text.empty() ? "" : ", ";
    text += who.find("builtIn") != nullptr
                ? "the built-in browser app"
                : Quoted(who.find("name")) + " (id " + std::to_string(Number(who, "id")) + ")";
  }
  return text.empty() ? "nothing" : text;
}

// Only exactly 1 takes the singular, so zero reads as "0 items added".
std::string Count(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Expects a document made by DiffConfigs: most members are dereferenced without a null check.
// Removed items show their position in the old file, all others that in the new one.
std::string DiffText(const DataValue& diff) {
  if (!diff.find("differ")->boolValue()) return {};
  std::string text = "--- " + Text(diff.find("old")) + "\n+++ " + Text(diff.find("new")) + "\n";
  for (const DataValue& app_key : *diff.find("appKeys")) {
    text += Text(app_key.find("group")) + " / " + Text(app_key.find("appKey")) + ":\n";
    for (const DataValue& item : *app_key.find("removed")) {
      text += "  - " + ItemLine(item) + "\n";
    }
    for (const DataValue& item : *app_key.find("added")) {
      text += "  + " + ItemLine(item);
      // The presence of the member is enough, because it is written only with the value true.
      if (item.find("unreachable") != nullptr) text += ": no query can return it";
      text += "\n";
    }
    for (const DataValue& change : *app_key.find("changed")) {
      text += "  ~ " + ChangeLine(change) + "\n";
    }
    for (const DataValue& item : *app_key.find("unreachable")) {
      text += "  ! " + ItemLine(item) + ": no query can return it now\n";
    }
    for (const DataValue& item : *app_key.find("reachable")) {
      text += "  ! " + ItemLine(item) + ": a query can return it now\n";
    }
  }
  const DataValue& searches = *diff.find("searches");
  // The heading is left out when no search changed, which happens for instance when only a `des`
  // text was edited.
  if (searches.size() > 0) text += "one-name searches by action that answer differently:\n";
  for (const DataValue& search : searches) {
    text += "  " + Quoted(search.find("name")) + ": " + AnswerText(*search.find("old")) + " -> " +
            AnswerText(*search.find("new")) + "\n";
  }
  const DataValue& summary = *diff.find("summary");
  // One added, two changed, one reachable again and one search give: 1 item added, 0 removed, 2
  // changed; 0 become unreachable, 1 reachable; 1 name answers differently.
  text += Count(Number(summary, "added"), "item added", "items added") + ", " +
          std::to_string(Number(summary, "removed")) + " removed, " +
          std::to_string(Number(summary, "changed")) + " changed; " +
          std::to_string(Number(summary, "unreachable")) + " become unreachable, " +
          std::to_string(Number(summary, "reachable")) + " reachable; " +
          Count(Number(summary, "searches"), "name answers", "names answer") + " differently\n";
  return text;
}

}  // namespace tessel::cli
