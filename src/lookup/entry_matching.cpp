#include "lookup/entry_matching.h"

#include <algorithm>
#include <cstdint>

#include "lookup/result_item.h"

namespace tessel {

namespace {

bool Lists(const AppEntry& entry, const std::string& name) {
  return std::find(entry.MetaList.begin(), entry.MetaList.end(), name) != entry.MetaList.end();
}

}  // namespace

bool MatchEntries(const MetaNames& names, const std::vector<AppEntry>& entries,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  std::vector<uint32_t> taken;
  bool appended = false;
  for (const std::string& name : names) {
    for (uint32_t pos = 0; pos < entries.size(); ++pos) {
      if (std::find(taken.begin(), taken.end(), pos) != taken.end()) continue;
      const AppEntry& entry = entries[pos];
      if (!Lists(entry, name)) continue;
      AppendResultItem(result, MakeResultItem(entry, data, handlers.IdentifierOf(entry.handler)));
      taken.push_back(pos);
      appended = true;
      break;
    }
  }
  return appended;
}

}  // namespace tessel
