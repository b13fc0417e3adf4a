// The entry-matching step shared by the searches: one app key's entries
// against a list of meta names.

#ifndef TESSEL_SRC_LOOKUP_ENTRY_MATCHING_H_
#define TESSEL_SRC_LOOKUP_ENTRY_MATCHING_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "lookup/meta_name_ids.h"
#include "lookup/meta_names.h"
#include "module/handler_table.h"
#include "module/registry_view.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// For each name in order, the first entry (registration order) not yet taken
// in this call whose MetaList holds the name is appended to *result as a
// result item carrying `data`, and is taken. So a name yields at most one
// item, and an entry at most one. True when an item was appended.
bool MatchEntries(const MetaNameIds& names, std::span<const RegistryView::Entry> entries,
                  const DataValue& data, const HandlerTable& handlers, DataValue* result);

// What the items that MatchListingAppKeys appends carry as their data.
enum class ItemData {
  kQuery,             // the query itself
  kResultDataOfQuery  // MakeResultData(query), made only once an app key matches
};

// The app keys of the registry that list one of `names`, in the order of a
// walk over every group and app key, each with what MatchEntries appends
// for it. The index knows which entries list each name, so this compares
// few names: only those of an app key's later entries, once.
bool MatchListingAppKeys(const RegistryView& registry, const MetaNames& names,
                         const DataValue& query, ItemData item_data, DataValue* result);

// Watches the entry matching, for a tool that explains a search. Nothing
// calls it unless one is installed on the calling thread.
class MatchObserver {
 public:
  // A search of AppSearch or AppSearchByAction begins: "context", then
  // "fallback" if the context search found nothing, or "action".
  virtual void BeginSearch(std::string_view search) { static_cast<void>(search); }
  // The matching of `entries` (one app key's) against `names` begins.
  virtual void BeginAppKey(std::span<const RegistryView::Entry> entries,
                           const MetaNames& names) = 0;
  // names[name] took entries[position]; names report in their order.
  virtual void Took(std::size_t name, uint32_t position) = 0;

 protected:
  ~MatchObserver() = default;
};

// Tells the calling thread's observer, if any, that `search` begins.
void NotifySearchBegins(std::string_view search);

// Installs `observer` for the calling thread while it lives.
class ScopedMatchObserver {
 public:
  explicit ScopedMatchObserver(MatchObserver* observer) noexcept;
  ~ScopedMatchObserver();
  ScopedMatchObserver(const ScopedMatchObserver&) = delete;
  ScopedMatchObserver& operator=(const ScopedMatchObserver&) = delete;

 private:
  MatchObserver* previous_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_ENTRY_MATCHING_H_
