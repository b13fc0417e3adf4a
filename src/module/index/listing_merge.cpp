#include "module/index/listing_merge.h"

#include <utility>

namespace tessel::internal {

namespace {

// How far down its run a cursor fetches the labels it will compare (and
// half as far, the records).
constexpr std::ptrdiff_t kAhead = 8;

}  // namespace

ListingMerge::ListingMerge(const AppKeyOrder& order, std::span<const NamedListing> listings)
    : order_(order) {
  std::size_t runs = 0;
  for (const NamedListing& named : listings) runs += named.listing.run_ends.size() + 1;
  heap_.reserve(runs);
  for (const NamedListing& named : listings) {
    const MetaListing& listing = named.listing;
    uint32_t start = 0;
    for (std::size_t run = 0; run <= listing.run_ends.size(); ++run) {
      uint32_t end = run < listing.run_ends.size() ? listing.run_ends[run]
                                                   : static_cast<uint32_t>(listing.slots.size());
      if (start < end) {
        const ListedAppKey* first = listing.slots.data() + start;
        heap_.push_back(
            {order_.Label(first->app_key), named.name, first, listing.slots.data() + end});
      }
      start = end;
    }
  }
  for (std::size_t i = heap_.size() / 2; i > 0; --i) SiftDown(i - 1);
  listed_.reserve(listings.size());
}

bool ListingMerge::Next(uint32_t* app_key, std::span<const ListedName>* listed) {
  if (heap_.empty()) return false;
  listed_.clear();
  const uint64_t label = heap_.front().label;
  *app_key = heap_.front().at->app_key;
  // Cursors of one label pop in ascending order of name; two runs of one
  // listing may both hold the app key.
  while (!heap_.empty() && heap_.front().label == label) {
    Cursor& top = heap_.front();
    if (!listed_.empty() && listed_.back().name == top.name) {
      listed_.back().entries.Merge(top.at->entries);
    } else {
      listed_.push_back({top.name, top.at->entries});
    }
    if (++top.at != top.end) {
      top.label = order_.Label(top.at->app_key);
      if (top.end - top.at > kAhead) order_.Prefetch(top.at[kAhead].app_key);
      if (top.end - top.at > kAhead / 2) order_.PrefetchRecord(top.at[kAhead / 2].app_key);
    } else {
      top = heap_.back();
      heap_.pop_back();
    }
    SiftDown(0);
  }
  // The next app key's first listing entry, on its way while the caller
  // reads this one.
  if (!heap_.empty()) {
    const ListedAppKey& next = *heap_.front().at;
    order_.PrefetchEntry(next.app_key, next.entries.First());
  }
  *listed = listed_;
  return true;
}

void ListingMerge::SiftDown(std::size_t i) noexcept {
  const std::size_t size = heap_.size();
  if (i >= size) return;
  Cursor moving = heap_[i];
  for (;;) {
    std::size_t child = 2 * i + 1;
    if (child >= size) break;
    if (child + 1 < size && After(heap_[child], heap_[child + 1])) ++child;
    if (!After(moving, heap_[child])) break;
    heap_[i] = heap_[child];
    i = child;
  }
  heap_[i] = moving;
}

}  // namespace tessel::internal
