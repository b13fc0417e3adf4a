// A read of the registry for the searches: what they need of it (groups in
// key order, app keys, entries, the meta name index, the handler
// identifiers), in the view's own terms: the searches name no type of the
// store or the index.

#ifndef TESSEL_SRC_MODULE_REGISTRY_VIEW_H_
#define TESSEL_SRC_MODULE_REGISTRY_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "module/entry/name_in_parts.h"
#include "module/handler_table.h"
#include "module/index/listed_entries.h"
#include "module/index/listed_entry_taker.h"
#include "module/store/stored_entry.h"
#include "port/thread_annotations.h"

namespace tessel::internal {

class AppRegistry;

// One app key of the registry, as a visit sees it. Everything it views
// stays valid while the view that handed it out lives.
struct AppKeyEntries {
  std::string_view group;
  std::string_view key;
  std::span<const StoredEntry> entries;  // registration order (RegistryView::Entry)
  // Only in a visit of ForEachAppKeyListingAny: the position in `entries`
  // of the first entry whose MetaList holds one of the names, and for each
  // of the names that an entry lists (by position among the names,
  // ascending), which entries list it.
  uint32_t first_listing = 0;
  std::span<const ListedName> listed = {};
};

// What a visit calls for each app key: any callable taking
// const AppKeyEntries&, referred to, not owned, so it must outlive the visit
// (a lambda written in the call does). Implicit, so a lambda passes as is.
class AppKeyVisitor {
 public:
  template <typename F,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AppKeyVisitor>>>
  AppKeyVisitor(F&& f) noexcept
      : target_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* target, const AppKeyEntries& app_key) {
          (*static_cast<std::remove_reference_t<F>*>(target))(app_key);
        }) {}

  void operator()(const AppKeyEntries& app_key) const { call_(target_, app_key); }

 private:
  void* target_;
  void (*call_)(void*, const AppKeyEntries&);
};

// Holds the registry lock from construction to destruction, so a search
// that reads through one view sees one state of the registry, and what a
// visit hands out stays valid for the view's whole life: other threads wait
// to register, and the view's own thread may make another view but not
// register (AppRegistry::Register refuses). Group names and app keys compare
// byte-wise as unsigned bytes, exactly, a proper prefix first: the order
// every visit follows.
//
// REQUIRES: `registry` outlives the view; the view is used only by the
// thread that made it.
// REQUIRES: nothing a visit receives is kept past the view's life.
class RegistryView {
 public:
  // An entry: its numbers, texts and the ids of its names.
  using Entry = StoredEntry;
  // In a visit of several names: a name by its position among them, and
  // which of the app key's entries list it.
  using ListedName = internal::ListedName;
  // Takes, for one app key and name after name, the first entry not yet
  // taken that lists the name.
  using EntryTaker = ListedEntryTaker;
  // What NameId gives for a name no entry lists.
  static constexpr uint32_t kNoName = UINT32_MAX;

  explicit RegistryView(const AppRegistry& registry);
  ~RegistryView();
  RegistryView(const RegistryView&) = delete;
  RegistryView& operator=(const RegistryView&) = delete;

  // The table that names the entries' handlers in search results.
  const HandlerTable& Handlers() const;

  // The id of the meta name `name` in the entries' MetaIds and ExMetaIds,
  // or kNoName when no entry lists it.
  uint32_t NameId(const NameInParts& name) const;
  // The name of `id`. REQUIRES: an entry lists it.
  std::string_view NameText(uint32_t id) const;

  // Each app key of `group` in ascending key order, or only the one equal
  // to `app_key` when that is not empty. Nothing for an unknown group.
  void ForEachAppKey(std::string_view group, std::string_view app_key, AppKeyVisitor visit) const;

  // The app key equal to `app_key` in each group holding it, in ascending
  // group order.
  void ForEachGroupHolding(std::string_view app_key, AppKeyVisitor visit) const;

  // The app keys holding an entry whose MetaList holds one of `names`, each
  // once, in ascending group then key order: the order of a walk over every
  // group and app key, visiting only those that can answer. Names may
  // repeat; a repeated name is reported at its first position.
  void ForEachAppKeyListingAny(std::span<const NameInParts> names, AppKeyVisitor visit) const;

  // The most app keys that list one of `names` (an app key may count twice
  // while the index merges its runs): a search for them, which answers at
  // least once from each app key that lists one, can reserve for as many.
  std::size_t MostAppKeysListingOne(std::span<const NameInParts> names) const;

 private:
  const AppRegistry& registry_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_REGISTRY_VIEW_H_
