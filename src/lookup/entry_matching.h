// The entry-matching step shared by the searches: one app key's entries
// against a list of meta names.

#ifndef TESSEL_LOOKUP_ENTRY_MATCHING_H_
#define TESSEL_LOOKUP_ENTRY_MATCHING_H_

#include <vector>

#include "lookup/meta_names.h"
#include "module/app_entry.h"
#include "module/handler_table.h"
#include "module/meta_index.h"
#include "tessel/data_value.h"

namespace tessel {

// For each name in order, the first entry (registration order) not yet taken
// in this call whose MetaList holds the name is appended to *result as a
// result item carrying `data`, and is taken. So a name yields at most one
// item, and an entry at most one. True when an item was appended.
bool MatchEntries(const MetaNames& names, const std::vector<AppEntry>& entries,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result);

// The app keys that `names` lead to, each with what MatchEntries appends for
// it; for a single name the index already knows the entry.
bool MatchAppKeys(const MetaNames& names, const std::vector<AppKeySlot>& slots,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result);

}  // namespace tessel

#endif  // TESSEL_LOOKUP_ENTRY_MATCHING_H_
