/*
 * Holds the registry's lock from constructor to destructor and answers the searches' reads in
 * between. A visit finds its app keys in the storage's groups or in the meta name index and hands
 * each to the caller's visitor as views of the stored records, copying no entry. The search for
 * several names resolves each name to its id, gathers the non-empty listings and drops those met
 * twice. It then walks a lone single-run listing directly, or merges the listings into one ordered
 * sequence.
 */
#include "module/registry_view.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "module/app_registry.h"
#include "module/index/listing_merge.h"
#include "module/registry_storage.h"
#include "module/store/name_table.h"

namespace tessel::internal {

// NameId returns Find's result unchanged, so both sentinels must be the same number.
static_assert(RegistryView::kNoName == NameTable::kNone);

namespace {

// Distance, in slots, at which the single-run walk asks for a record; it asks for the app key
// itself at twice that.
constexpr std::size_t kRecordsAhead = 4;
// Up to this many names with a listing, a search keeps them on the stack.
constexpr std::size_t kFewNames = 8;

// A name given twice has one listing: only its first position keeps it.
// Compacts `listings` in place and returns how many are left.
std::size_t KeepFirstOfEachListing(std::span<NamedListing> listings) {
  // One address means one listing. This counts on the listings being non-empty, as the caller
  // ensures: empty spans could share a null address without being repeats.
  auto same = [](const NamedListing& a, const NamedListing& b) {
    return a.listing.slots.data() == b.listing.slots.data();
  };
  std::vector<uint32_t> repeats;  // names, when there are many listings
  // Up to eight listings, comparing each with those kept costs at most 28 compares and no
  // allocation; past that, sorting avoids the quadratic cost.
  if (listings.size() > kFewNames) {
    std::vector<std::pair<const ListedAppKey*, uint32_t>> by_listing;
    by_listing.reserve(listings.size());
    for (const NamedListing& named : listings)
      by_listing.emplace_back(named.listing.slots.data(), named.name);
    // Sorts by address, then by name position, so the first of equal addresses is the earliest
    // name and the rest are repeats: of positions 0, 3 and 5 sharing a listing, 3 and 5 are
    // dropped.
    std::sort(by_listing.begin(), by_listing.end());
    for (std::size_t i = 1; i < by_listing.size(); ++i) {
      if (by_listing[i].first == by_listing[i - 1].first) repeats.push_back(by_listing[i].second);
    }
    // Ordered by position again, as the binary search below needs.
    std::sort(repeats.begin(), repeats.end());
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < listings.size(); ++i) {
    bool repeated =
        listings.size() > kFewNames
            ? std::binary_search(repeats.begin(), repeats.end(), listings[i].name)
            : std::any_of(listings.begin(), listings.begin() + static_cast<std::ptrdiff_t>(kept),
                          [&](const NamedListing& earlier) { return same(earlier, listings[i]); });
    // `kept` never passes `i`, so no unread listing is overwritten, and the names stay in
    // ascending position.
    if (!repeated) listings[kept++] = listings[i];
  }
  return kept;
}

}  // namespace

// The lock is taken here and given back in the destructor, a span the
// analysis cannot follow; each read below asserts it instead.
RegistryView::RegistryView(const AppRegistry& registry) TESSEL_NO_THREAD_SAFETY_ANALYSIS
    : registry_(registry) {
  registry_.lock_.lock();
  if (registry_.bulk_depth_ != 0) {
    // A constructor that throws gets no destructor call, so the lock must be given back here.
    registry_.lock_.unlock();
    throw std::logic_error("RegistryView: the registry is taking registrations in bulk");
  }
  ++registry_.open_views_;
}

RegistryView::~RegistryView() TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  // Counted down before the unlock, while the lock still guards the counter.
  --registry_.open_views_;
  registry_.lock_.unlock();
}

const HandlerTable& RegistryView::Handlers() const {
  return registry_.handlers_;
}

uint32_t RegistryView::NameId(const NameInParts& name) const {
  registry_.lock_.AssertHeld();
  return registry_.storage_->store.Names().Find(name);
}

std::string_view RegistryView::NameText(uint32_t id) const {
  registry_.lock_.AssertHeld();
  return registry_.storage_->store.Names().Text(id);
}

void RegistryView::ForEachAppKey(std::string_view group, std::string_view app_key,
                                 AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  auto group_pos = registry_.storage_->groups.find(group);
  if (group_pos == registry_.storage_->groups.end()) return;
  const RegistryStorage::StoredAppKeys& keys = group_pos->second;
  if (!app_key.empty()) {
    auto key_pos = keys.find(app_key);
    // The visitor gets the storage's own group and key texts, not the arguments, so they do not
    // depend on the caller's strings.
    if (key_pos != keys.end()) visit({group_pos->first, key_pos->first, key_pos->second.entries});
    return;
  }
  for (const auto& [key, record] : keys) visit({group_pos->first, key, record.entries});
}

void RegistryView::ForEachGroupHolding(std::string_view app_key, AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  for (const auto& [group, keys] : registry_.storage_->groups) {
    auto key_pos = keys.find(app_key);
    if (key_pos != keys.end()) visit({group, key_pos->first, key_pos->second.entries});
  }
}

void RegistryView::ForEachAppKeyListingAny(std::span<const NameInParts> names,
                                           AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  const MetaIndex& index = registry_.storage_->index;
  const NameTable& name_table = registry_.storage_->store.Names();
  NamedListing few[kFewNames];
  std::vector<NamedListing> many;  // once there are more than a few
  std::size_t count = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Each name resolved to its id once; the index is by id.
    MetaListing listing = index.AppKeysListing(name_table.Find(names[i]));
    // Names without app keys drop out here, so each listing kept has at least one slot.
    if (listing.slots.empty()) continue;
    // Carries the name's position among `names`, not its id: that is what the visitor is told.
    const NamedListing named{static_cast<uint32_t>(i), listing};
    if (count < kFewNames) {
      few[count] = named;
    } else {
      // The ninth listing copies the first eight over, so `many` holds the whole list from then on
      // and `few` is not read again.
      if (many.empty()) many.assign(few, few + kFewNames);
      many.push_back(named);
    }
    ++count;
  }
  if (count == 0) return;
  std::span<NamedListing> listings =
      many.empty() ? std::span<NamedListing>(few, count) : std::span<NamedListing>(many);
  if (count > 1) listings = listings.first(KeepFirstOfEachListing(listings));
  const AppKeyOrder& app_keys = index.AppKeys();
  auto visit_app_key = [&](uint32_t id, std::span<const ListedName> listed) {
    const AppKeyOrder::AppKey& app_key = app_keys[id];
    // The earliest entry listing one of the names: if one name is first listed at entry 4 and
    // another at entry 2, this gives 2.
    uint32_t first = listed.front().entries.First();
    for (const ListedName& name : listed.subspan(1)) first = std::min(first, name.entries.First());
    visit({*app_key.group, app_key.record->first, app_key.record->second.entries, first, listed});
  };
  // Tested after the repeats are dropped, so a single name given twice can still take this shorter
  // path.
  if (listings.size() == 1 && listings.front().listing.run_ends.empty()) {
    // One listing of one run: in order already, each app key once.
    const uint32_t name = listings.front().name;
    std::span<const ListedAppKey> slots = listings.front().listing.slots;
    // Prefetches in three stages, since the record is reached through the app key and the entry
    // through the record. At i = 10 it asks for the app key of slot 18, the record of slot 14 and
    // the first listed entry of slot 11.
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // What the app keys a few ahead need, on its way.
      if (i + 2 * kRecordsAhead < slots.size())
        app_keys.Prefetch(slots[i + 2 * kRecordsAhead].app_key);
      if (i + kRecordsAhead < slots.size())
        app_keys.PrefetchRecord(slots[i + kRecordsAhead].app_key);
      if (i + 1 < slots.size())
        app_keys.PrefetchEntry(slots[i + 1].app_key, slots[i + 1].entries.First());
      const ListedName listed{name, slots[i].entries};
      visit_app_key(slots[i].app_key, {&listed, 1});
    }
    return;
  }
  // Several listings, or several runs of one, can hold the same app key; the merge brings its
  // names together so that it is visited once.
  ListingMerge merge(app_keys, listings);
  uint32_t id = 0;
  std::span<const ListedName> listed;
  while (merge.Next(&id, &listed)) visit_app_key(id, listed);
}

std::size_t RegistryView::MostAppKeysListingOne(std::span<const NameInParts> names) const {
  registry_.lock_.AssertHeld();
  const NameTable& name_table = registry_.storage_->store.Names();
  // Takes the largest listing, not the sum: listings of 3 and 7 slots give 7, and no names give 0.
  std::size_t most = 0;
  for (const NameInParts& name : names) {
    most = std::max(most,
                    registry_.storage_->index.AppKeysListing(name_table.Find(name)).slots.size());
  }
  return most;
}

}  // namespace tessel::internal
