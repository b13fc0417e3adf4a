/*
 * Runs one search over a freshly filled registry while an observer records it, then turns the
 * record into a DataValue tree and, on request, into text. ExplainSearch collects one Visit per
 * app key, finds the group and app key of each visited list by its address, and works out from the
 * recorded takes how the names fared against each entry. The visits point into the registry, so it
 * has to stay alive and unchanged until the tree is built. ExplanationText reads nothing but that
 * tree, so text and JSON rest on the same facts.
 */
#include "explain_search.h"

#include <algorithm>
#include <map>
#include <span>
#include <utility>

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
#include "module_commands.h"
#include "nimbo_control/control.h"
#include "utf8_path.h"

namespace tessel::cli {

namespace {

// One app key's entry matching, as the search ran it: which entry each
// name took, in the order of the names.
struct Visit {
  // A view of the text given to BeginSearch, not a copy, so that text has to live as long as the
  // visit is read.
  std::string_view search;
  // The searched list itself, viewed in place: its data() later identifies the app key, and the
  // positions in takes index it.
  std::span<const AppEntry> entries;
  std::vector<std::string> names;
  std::vector<std::pair<std::size_t, uint32_t>> takes;  // (name, entry position)
};

// Relies on the order of the calls: BeginSearch sets the label, BeginAppKey opens a visit under
// it, and Took adds to the visit opened last. A Took before the first BeginAppKey would reach into
// an empty vector. The names are copied, while the label and the entries stay views.
class VisitRecorder final : public MatchObserver {
 public:
  void BeginSearch(std::string_view name) override { search = name; }
  void BeginAppKey(std::span<const AppEntry> entries, const MetaNames& names) override {
    visits.push_back(
        Visit{search, entries, std::vector<std::string>(names.begin(), names.end()), {}});
  }
  void Took(std::size_t name, uint32_t position) override {
    visits.back().takes.emplace_back(name, position);
  }

  // Kept until the next BeginSearch, so one call labels the visits of all app keys that follow it.
  std::string_view search;
  std::vector<Visit> visits;
};

// The registry as the module fills it: the built-in browser app when the
// module state is made, the configuration file, then the registrations.
void FillRegistry(const ExplainSetup& setup, HandlerTable& handlers, AppRegistry& registry) {
  RegisterBrowserApp(registry, handlers);
  if (!setup.no_config) {
    // Set before the load, so that a configuration path going through the alias already resolves
    // to platform_dir.
    nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, Utf8Of(setup.platform_dir));
    LoadMetaAppConfig(kMetaAppConfigPath, registry);
  }
  for (std::size_t i = 0; i < setup.registrations.size(); ++i) {
    RegisterBlock(RegistrationBlock(setup.registrations[i], i), handlers, registry);
  }
}

// Appends by writing at index size(). Since ensureArray comes before the loop, no names give an
// empty array and not a null value.
template <typename Names>
DataValue StringList(const Names& names) {
  DataValue list;
  list.ensureArray();
  for (const std::string& name : names) {
    list.at(static_cast<uint32_t>(list.size())) = DataValue(std::string_view(name));
  }
  return list;
}

// Rebuilds what happened to one entry from the takes alone, without matching again. With names a,
// b and entry 0 listing both, entry 1 only b: a takes 0, b passes 0 and takes 1. Entry 0 then
// shows a "taken" and b "already taken"; entry 1 shows only b, "taken", because a stopped before
// it.
DataValue DescribeItem(const Visit& visit, uint32_t position) {
  const AppEntry& entry = visit.entries[position];
  DataValue item;
  item.member("position") = DataValue(static_cast<int32_t>(position));
  item.member("id") = DataValue(entry.id);
  item.member("name") = DataValue(std::string_view(entry.name));
  item.member("metaList") = StringList(entry.meta_list);
  // The largest size_t, which no real position or name index reaches. In took_at it means the name
  // took nothing and so walked past every entry.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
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
    // Only a strictly earlier take ends the walk before this entry; a name that took this very
    // entry, a later one or none has met it.
    if (took_at[n] != kNone && took_at[n] < position) continue;
    // Names walk in order, so a name after the taker finds the entry gone, whether or not the
    // entry lists that name. A name before the taker, or any name when nobody took the entry,
    // passed it because it is not listed. ExplanationText compares these step texts and the
    // reasons below literally, so change both places together.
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
  for (std::size_t n = 0; n < visit.names.size(); ++n) {
    // A shared name counts only if it took something; as this entry was not taken, that was
    // another one. With the single name a listed by entries 0 and 1, a takes 0, and entry 1 gets
    // takenFirst a at position 0.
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
  return item;
}

// The context items of a query as the context search reads them: the
// keyed part of "Context", then each of its elements that is an array.
DataValue DescribeContext(const DataValue& query, const AppRegistry& registry) {
  DataValue items;
  items.ensureArray();
  const DataValue* context = query.isArray() ? query.find("Context") : nullptr;
  // A query without a usable "Context" gives an empty array, so the member is still there for a
  // context search.
  if (context == nullptr || !context->isArray()) return items;
  auto describe = [&](const DataValue& item) {
    const DataValue* type = item.find("Type");
    const DataValue* value = item.find("Value");
    std::string group;
    std::string app_key;
    const std::string type_text = type != nullptr ? type->asString() : std::string();
    SplitTypeName(type_text, group, app_key);
    DataValue& out = items.at(static_cast<uint32_t>(items.size()));
    out.member("type") = DataValue(std::string_view(type_text));
    out.member("group") = DataValue(std::string_view(group));
    out.member("appKey") = DataValue(std::string_view(app_key));
    // An item without "Value" still gets a "names" array, an empty one.
    out.member("names") = StringList(value != nullptr ? CollectMetaNames(*value) : MetaNames());
    // Held in a local, because the iterator found below points into it.
    const AppRegistry::Groups groups = registry.Snapshot();
    auto found = groups.find(group);
    out.member("groupFound") = DataValue(found != groups.end());
    // Left out when the group is missing or the item names no app key, so a reader has to treat
    // absence as "not asked", not as false.
    if (found != groups.end() && !app_key.empty()) {
      out.member("appKeyFound") = DataValue(found->second.count(app_key) != 0);
    }
  };
  // A "Context" that has keys of its own is an item itself and comes first; array elements beside
  // the keys follow it.
  if (context->keyCount() > 0) describe(*context);
  for (const DataValue& element : *context) {
    if (element.isArray()) describe(element);
  }
  return items;
}

}  // namespace

DataValue ExplainSearch(const ExplainSetup& setup, const ExplainRequest& request) {
  // Declared before the registry, which is constructed with it, so it is also destroyed after the
  // registry.
  HandlerTable handlers;
  AppRegistry registry(handlers);
  FillRegistry(setup, handlers, registry);

  VisitRecorder recorder;
  DataValue result;
  bool found = false;
  {
    // The observer is in place for this block only, and the recorder outside it keeps the visits
    // for the steps below.
    ScopedMatchObserver watch(&recorder);
    // The module's own searches, as the exports call them.
    if (request.search == ExplainedSearch::kContext) {
      found = AppSearch(registry, request.query, &result);
    } else {
      // A missing app key is passed as an empty one, so the two ask for the same search.
      found = AppSearchByAction(registry, request.app_key.value_or(std::string()), request.query,
                                &result);
    }
  }

  // Which group and app key each visited entry list is.
  std::map<const AppEntry*, std::pair<std::string, std::string>> where;
  // The addresses are taken from FindEntries, not from the snapshot's lists: they have to equal
  // the data() of the lists the search walked, or the lookup below fails.
  for (const auto& [group, keys] : registry.Snapshot()) {
    for (const auto& [key, entries] : keys) {
      where[registry.FindEntries(group, key)->data()] = {group, key};
    }
  }

  DataValue explanation;
  explanation.member("search") =
      DataValue(request.search == ExplainedSearch::kContext ? "context" : "action");
  explanation.member("found") = DataValue(found);
  if (request.search == ExplainedSearch::kContext) {
    explanation.member("context") = DescribeContext(request.query, registry);
  }
  DataValue& visits = explanation.member("visits");
  visits.ensureArray();
  for (const Visit& visit : recorder.visits) {
    DataValue& out = visits.at(static_cast<uint32_t>(visits.size()));
    // Throws std::out_of_range for a list the map does not hold, so nothing may change the
    // registry between the search and this point.
    const auto& [group, key] = where.at(visit.entries.data());
    out.member("search") = DataValue(visit.search);
    out.member("group") = DataValue(std::string_view(group));
    out.member("appKey") = DataValue(std::string_view(key));
    out.member("names") = StringList(visit.names);
    DataValue& items = out.member("items");
    items.ensureArray();
    // Every entry of a visited list is described, returned or not, and its index in "items" equals
    // its position.
    for (uint32_t pos = 0; pos < visit.entries.size(); ++pos) {
      items.at(pos) = DescribeItem(visit, pos);
    }
  }
  explanation.member("result") = std::move(result);
  return explanation;
}

namespace {

// A missing member reads as an empty text, so callers need not test for it.
std::string Text(const DataValue* value) {
  return value != nullptr ? std::string(value->stringValue()) : std::string();
}

// The quote goes on both sides of each name: a and b give "a", "b" with a quote mark and a, b with
// an empty one.
std::string Joined(const DataValue* list, const char* quote) {
  std::string text;
  if (list == nullptr) return text;
  for (const DataValue& name : *list) {
    if (!text.empty()) text += ", ";
    text += quote + std::string(name.stringValue()) + quote;
  }
  return text;
}

// The keys are parameters because visited items use "id" and "name" while result items use "AppID"
// and "AppName". A missing id prints as 0.
std::string AppOf(const DataValue& item, const char* id_key, const char* name_key) {
  const DataValue* id = item.find(id_key);
  return "\"" + Text(item.find(name_key)) + "\" (id " +
         std::to_string(id != nullptr ? id->intValue() : 0) + ")";
}

}  // namespace

// Expects the tree as ExplainSearch builds it; members set there for every item, such as "names",
// "items" and "returned", are dereferenced directly.
std::string ExplanationText(const DataValue& explanation) {
  std::string text;
  if (const DataValue* context = explanation.find("context")) {
    for (const DataValue& item : *context) {
      const std::string key = Text(item.find("appKey"));
      text += "context item \"" + Text(item.find("type")) + "\": group \"" +
              Text(item.find("group")) + "\"" +
              (key.empty() ? ", every app key" : ", app key \"" + key + "\"") + ", names " +
              (item.find("names")->size() > 0 ? Joined(item.find("names"), "\"") : "none");
      // A missing group is reported alone, since the app key was then never looked up.
      if (!item.find("groupFound")->boolValue()) {
        text += ": no such group";
      } else if (const DataValue* key_found = item.find("appKeyFound");
                 key_found != nullptr && !key_found->boolValue()) {
        text += ": no such app key in the group";
      }
      text += "\n";
    }
  }
  const DataValue* visits = explanation.find("visits");
  if (visits == nullptr || visits->size() == 0) {
    text +=
        "no app key was visited: the query gives no meta names, or no app key it names "
        "lists any of them\n";
  }
  // The label of the last heading printed. It starts empty, so the first visit prints a heading,
  // and later ones do so only when the search changes, as from context to fallback.
  std::string search;
  for (const DataValue& visit : *visits) {
    if (Text(visit.find("search")) != search) {
      search = Text(visit.find("search"));
      text += search == "fallback" ? "fallback search (the context search found nothing):\n"
                                   : search + " search:\n";
    }
    text += "  " + Text(visit.find("group")) + " / " + Text(visit.find("appKey")) + ", names " +
            Joined(visit.find("names"), "\"") + "\n";
    for (const DataValue& item : *visit.find("items")) {
      text += "    " + std::to_string(item.find("position")->intValue()) + ": " +
              AppOf(item, "id", "name") + ", MetaList " + Joined(item.find("metaList"), "") +
              "\n      ";
      if (item.find("returned")->boolValue()) {
        text += "returned: \"" + Text(item.find("takenBy")) + "\" took it";
      } else if (Text(item.find("reason")) == "no common name") {
        text += "not returned: no common name";
      } else {
        text += "not returned: another item took the name first (";
        bool first = true;
        // Gives, for example, ("news" by 0, "video" by 2), the numbers being positions in the same
        // list.
        for (const DataValue& taken : *item.find("takenFirst")) {
          text += (first ? "\"" : ", \"") + Text(taken.find("name")) + "\" by " +
                  std::to_string(taken.find("position")->intValue());
          first = false;
        }
        text += ")";
      }
      // Only "already taken" is worth a word here, as the other steps follow from the sentence
      // before. DescribeItem sets it just for returned items, which then read: returned: "a" took
      // it; "b": already taken.
      for (const DataValue& step : *item.find("compared")) {
        if (Text(step.find("step")) == "already taken") {
          text += "; \"" + Text(step.find("name")) + "\": already taken";
        }
      }
      text += "\n";
    }
  }
  const DataValue* result = explanation.find("result");
  const int32_t count = result != nullptr && result->isArray() ? result->size() : 0;
  text += "result: " + std::to_string(count) + (count == 1 ? " item" : " items") + "\n";
  // Results are numbered from 1, unlike the positions above, which count from 0.
  for (int32_t i = 0; i < count; ++i) {
    const DataValue& item = *result->element(static_cast<uint32_t>(i));
    text += "  " + std::to_string(i + 1) + ". " + AppOf(item, "AppID", "AppName") + " " +
            Text(item.find("AppDes")) + "\n";
  }
  return text;
}

}  // namespace tessel::cli
