#include "lookup/entry_matching.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "lookup/result_data.h"
#include "lookup/result_item.h"

namespace tessel::internal {

namespace {

thread_local MatchObserver* t_observer = nullptr;

// Up to this many (name, entry) pairs, the names are tried against the
// entries one by one; past it, each entry's names are looked up once.
constexpr std::size_t kMaxPairsTriedOneByOne = 64;
// One by one, the taken entries are bits of one word.
constexpr std::size_t kEntriesInOneWord = 64;

// names[name] takes entries[pos].
void Append(std::size_t name, std::size_t pos, std::span<const RegistryView::Entry> entries,
            const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  if (t_observer != nullptr) t_observer->Took(name, static_cast<uint32_t>(pos));
  const RegistryView::Entry& entry = entries[pos];
  AppendResultItem(result, MakeResultItem(entry, data, handlers.IdentifierOf(entry.Handler())));
}

// Few names and entries: taken entries fit one word.
bool MatchOneByOne(const MetaNameIds& names, std::span<const RegistryView::Entry> entries,
                   const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  uint64_t taken = 0;
  bool appended = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t pos = 0; pos < entries.size(); ++pos) {
      if ((taken >> pos) & 1) continue;
      if (!entries[pos].Lists(names[i])) continue;
      Append(i, pos, entries, data, handlers, result);
      taken |= uint64_t{1} << pos;
      appended = true;
      break;
    }
  }
  return appended;
}

// Many names or entries: each entry's own names are looked up among the
// query's, which gives, for each query name, the entries listing it in
// registration order; the names then take their first free entry in order.
bool MatchByLookup(const MetaNameIds& names, std::span<const RegistryView::Entry> entries,
                   const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  std::vector<std::pair<uint32_t, uint32_t>> listed;  // (name position, entry position)
  for (std::size_t pos = 0; pos < entries.size(); ++pos) {
    for (uint32_t name : entries[pos].MetaIds()) {
      uint32_t at = names.PositionOf(name);
      if (at != MetaNames::npos) listed.emplace_back(at, static_cast<uint32_t>(pos));
    }
  }
  if (listed.empty()) return false;
  std::sort(listed.begin(), listed.end());
  std::vector<bool> taken(entries.size());
  bool appended = false;
  for (std::size_t i = 0; i < listed.size();) {
    uint32_t name = listed[i].first;
    for (; i < listed.size() && listed[i].first == name; ++i) {
      uint32_t pos = listed[i].second;
      if (taken[pos]) continue;
      Append(name, pos, entries, data, handlers, result);
      taken[pos] = true;
      appended = true;
      while (i < listed.size() && listed[i].first == name) ++i;  // one item per name
      break;
    }
  }
  return appended;
}

bool MatchListed(const MetaNameIds& names, const AppKeyEntries& app_key, const DataValue& data,
                 const HandlerTable& handlers, DataValue* result) {
  if (t_observer != nullptr) t_observer->BeginAppKey(app_key.entries, names.names());
  RegistryView::EntryTaker taker(app_key.entries);
  auto position_of = [&names](uint32_t id) { return names.PositionOf(id); };
  static_assert(RegistryView::EntryTaker::npos == MetaNames::npos);
  bool appended = false;
  for (const RegistryView::ListedName& listed : app_key.listed) {
    uint32_t pos = taker.Take(listed, position_of);
    if (pos == RegistryView::EntryTaker::npos) continue;
    Append(listed.name, pos, app_key.entries, data, handlers, result);
    appended = true;
  }
  return appended;
}

}  // namespace

bool MatchListingAppKeys(const RegistryView& registry, const MetaNames& names,
                         const DataValue& query, ItemData item_data, DataValue* result) {
  const HandlerTable& handlers = registry.Handlers();
  const DataValue* data = item_data == ItemData::kQuery ? &query : nullptr;
  DataValue made;
  bool appended = false;
  // Entries past the index's early ones are matched by the names' ids,
  // looked up once, when an app key first needs them.
  std::optional<MetaNameIds> looked_up_ids;
  auto ids = [&]() -> const MetaNameIds& {
    if (!looked_up_ids) looked_up_ids.emplace(registry, names);
    return *looked_up_ids;
  };
  auto match = [&](const AppKeyEntries& app_key) {
    if (data == nullptr) {
      made = MakeResultData(query);
      data = &made;
    }
    if (names.size() == 1) {
      if (t_observer != nullptr) t_observer->BeginAppKey(app_key.entries, names);
      Append(0, app_key.first_listing, app_key.entries, *data, handlers, result);
      appended = true;
    } else if (MatchListed(ids(), app_key, *data, handlers, result)) {
      appended = true;
    }
  };
  ReserveResultItems(result, registry.MostAppKeysListingOne(names.parts()));
  registry.ForEachAppKeyListingAny(names.parts(), match);
  return appended;
}

bool MatchEntries(const MetaNameIds& names, std::span<const RegistryView::Entry> entries,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  if (t_observer != nullptr) t_observer->BeginAppKey(entries, names.names());
  if (names.size() == 1) {
    // One name takes one entry: the first that lists it.
    for (std::size_t pos = 0; pos < entries.size(); ++pos) {
      if (!entries[pos].Lists(names[0])) continue;
      Append(0, pos, entries, data, handlers, result);
      return true;
    }
    return false;
  }
  if (entries.size() <= kEntriesInOneWord &&
      names.size() * entries.size() <= kMaxPairsTriedOneByOne) {
    return MatchOneByOne(names, entries, data, handlers, result);
  }
  return MatchByLookup(names, entries, data, handlers, result);
}

void NotifySearchBegins(std::string_view search) {
  if (t_observer != nullptr) t_observer->BeginSearch(search);
}

ScopedMatchObserver::ScopedMatchObserver(MatchObserver* observer) noexcept : previous_(t_observer) {
  t_observer = observer;
}

ScopedMatchObserver::~ScopedMatchObserver() {
  t_observer = previous_;
}

}  // namespace tessel::internal
