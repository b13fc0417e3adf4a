#include "lookup/entry_matching.h"

#include <algorithm>
#include <cstdint>

#include "lookup/result_item.h"

namespace tessel {

namespace {

thread_local MatchObserver* t_observer = nullptr;

bool Lists(const AppEntry& entry, const std::string& name) {
  return std::find(entry.MetaList.begin(), entry.MetaList.end(), name) != entry.MetaList.end();
}

}  // namespace

bool MatchEntries(const MetaNames& names, const std::vector<AppEntry>& entries,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  MatchObserver* const observer = t_observer;
  if (observer != nullptr) observer->BeginAppKey(entries, names);
  using Step = MatchObserver::Step;
  std::vector<uint32_t> taken;
  bool appended = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    for (uint32_t pos = 0; pos < entries.size(); ++pos) {
      if (std::find(taken.begin(), taken.end(), pos) != taken.end()) {
        if (observer != nullptr) observer->Met(i, pos, Step::alreadyTaken);
        continue;
      }
      const AppEntry& entry = entries[pos];
      if (!Lists(entry, name)) {
        if (observer != nullptr) observer->Met(i, pos, Step::notListed);
        continue;
      }
      if (observer != nullptr) observer->Met(i, pos, Step::taken);
      AppendResultItem(result, MakeResultItem(entry, data, handlers.IdentifierOf(entry.handler)));
      taken.push_back(pos);
      appended = true;
      break;
    }
  }
  return appended;
}

ScopedMatchObserver::ScopedMatchObserver(MatchObserver* observer) noexcept : previous_(t_observer) {
  t_observer = observer;
}

ScopedMatchObserver::~ScopedMatchObserver() {
  t_observer = previous_;
}

}  // namespace tessel
