#include "module/index/meta_index.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tessel::internal {

namespace {

// Room for one more, in the growth steps a vector would take.
template <typename Array>
void ReserveOneMore(Array& v) {
  if (v.size() == v.capacity()) v.reserve(v.size() + v.size() / 2 + 4);
}

// Folds slots of one app key that follow each other into one, from `from`
// on; returns the new end.
ListedAppKey* FoldRepeats(ListedAppKey* from, ListedAppKey* end) {
  if (from == end) return end;
  auto out = from;
  for (auto it = std::next(from); it != end; ++it) {
    if (it->app_key == out->app_key) {
      out->entries.Merge(it->entries);
    } else {
      *++out = *it;
    }
  }
  return std::next(out);
}

}  // namespace

void MetaIndex::Reserve(std::span<const uint32_t> name_ids, std::size_t name_count) {
  app_keys_.Reserve();
  if (name_ids.empty()) return;
  // A listing for each name the table holds; names it gained since (only
  // in ExMetaLists) have none yet and read as empty.
  if (listings_.size() < name_count) {
    // Growth by half, not double: a listing is most of what a distinct name
    // costs.
    if (listings_.capacity() < name_count)
      listings_.reserve(std::max(name_count, listings_.capacity() + listings_.capacity() / 2));
    listings_.resize(name_count);
  }
  // In bulk, each of the entry's names may put its listing out of order:
  // room for all of them, not one.
  if (bulk_ && bulk_listings_.capacity() - bulk_listings_.size() < name_ids.size())
    bulk_listings_.reserve(std::max(bulk_listings_.size() + name_ids.size(),
                                    bulk_listings_.size() + bulk_listings_.size() / 2 + 4));
  for (uint32_t id : name_ids) {
    Listing& listing = listings_[id];
    // A name listed twice by one entry needs one slot; room for one more
    // slot of each name, and one more run once there is a slot to be out of
    // order with, is enough.
    if (!listing.slots.empty()) ReserveOneMore(listing.run_ends);
    ReserveOneMore(listing.slots);
    // A merge copies aside a run that is at most half the listing.
    std::size_t half = listing.slots.size() / 2 + 1;
    if (merge_buffer_.capacity() < half)
      merge_buffer_.reserve(std::max(half, 2 * merge_buffer_.capacity()));
  }
}

void MetaIndex::Add(const AppKeySlot& slot, std::span<const uint32_t> name_ids) noexcept {
  if (name_ids.empty()) return;
  const uint32_t id = slot.app_key;
  const uint32_t add = ++adds_;
  for (uint32_t name_id : name_ids) {
    // Cannot happen after Reserve: a slot dropped here is an item lost.
    assert(name_id < listings_.size());
    if (name_id >= listings_.size()) continue;
    Listing& listing = listings_[name_id];
    if (listing.last_add == add) continue;  // the same name again in this entry
    listing.last_add = add;
    SmallArray<ListedAppKey>& slots = listing.slots;
    // The app key is already there when it was the last one added (entries
    // registered one app key at a time).
    if (!slots.empty() && slots.back().app_key == id) {
      slots.back().entries.Add(slot.entry);
      continue;
    }
    const ListedAppKey listed{id, ListedEntries::At(slot.entry)};
    // In order: the last run grows. Otherwise the slot starts a run of its own.
    bool in_order = slots.empty() || Before(slots.back(), listed);
    if (bulk_) {
      // Cannot fail after Reserve; EndBulk orders the whole listing.
      assert(slots.size() < slots.capacity());
      if (slots.size() == slots.capacity()) continue;
      if (!in_order && !listing.awaits_order) {
        assert(bulk_listings_.size() < bulk_listings_.capacity());
        if (bulk_listings_.size() == bulk_listings_.capacity()) continue;
        listing.awaits_order = true;
        bulk_listings_.push_back(name_id);
      }
      slots.push_back(listed);
      continue;
    }
    // Cannot happen after Reserve.
    assert(slots.size() < slots.capacity());
    assert(in_order || listing.run_ends.size() < listing.run_ends.capacity());
    if (slots.size() == slots.capacity() ||
        (!in_order && listing.run_ends.size() == listing.run_ends.capacity()))
      continue;
    if (in_order) {
      slots.push_back(listed);
    } else if (slots.size() - (listing.run_ends.empty() ? 0 : listing.run_ends.back()) <
               kInsertedRun) {
      InsertInLastRun(slots, listing.run_ends, listed);
    } else {
      listing.run_ends.push_back(static_cast<uint32_t>(slots.size()));
      slots.push_back(listed);
    }
    MergeTail(listing);
  }
}

void MetaIndex::InsertInLastRun(SmallArray<ListedAppKey>& slots,
                                const SmallArray<uint32_t>& run_ends,
                                const ListedAppKey& listed) noexcept {
  ListedAppKey* const start = slots.begin() + (run_ends.empty() ? 0 : run_ends.back());
  ListedAppKey* const end = slots.end();
  // The first slot not before it: every eighth slot first, then one by one.
  // The reads of a pass do not wait for each other, as a binary search's
  // would, each on the label of the slot before.
  const uint64_t label = app_keys_.Label(listed.app_key);
  ListedAppKey* at = start;
  while (end - at > 8 && app_keys_.Label(at[8].app_key) < label) at += 8;
  while (at != end && app_keys_.Label(at->app_key) < label) ++at;
  if (at != end && at->app_key == listed.app_key) {
    at->entries.Merge(listed.entries);
    return;
  }
  std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at),
               static_cast<std::size_t>(end - at) * sizeof(ListedAppKey));
  *at = listed;
  slots.grow_by_one();
}

void MetaIndex::EndBulk() noexcept {
  auto before = [this](const ListedAppKey& a, const ListedAppKey& b) { return Before(a, b); };
  for (uint32_t name_id : bulk_listings_) {
    // The runs from before the bulk and what it appended, in one order: the
    // labels are integers, and one app key's slots end up side by side.
    Listing* listing = &listings_[name_id];
    SmallArray<ListedAppKey>& slots = listing->slots;
    std::sort(slots.begin(), slots.end(), before);
    slots.truncate(FoldRepeats(slots.begin(), slots.end()));
    listing->run_ends.clear();
    listing->awaits_order = false;
  }
  bulk_listings_.clear();
  bulk_ = false;
}

void MetaIndex::MergeTail(Listing& listing) noexcept {
  SmallArray<ListedAppKey>& slots = listing.slots;
  SmallArray<uint32_t>& ends = listing.run_ends;
  while (!ends.empty()) {
    auto last_start = static_cast<std::ptrdiff_t>(ends.back());
    std::ptrdiff_t previous_start =
        ends.size() >= 2 ? static_cast<std::ptrdiff_t>(ends[ends.size() - 2]) : 0;
    auto end = static_cast<std::ptrdiff_t>(slots.size());
    if (end - last_start < last_start - previous_start) return;
    // The earlier, shorter run goes aside, and the merge writes from its
    // start: the write position never passes the unread part of the last
    // run. An app key in both runs becomes one slot with the entries of both.
    merge_buffer_.assign(slots.begin() + previous_start, slots.begin() + last_start);
    auto a = merge_buffer_.begin();
    auto b = slots.begin() + last_start;
    auto out = slots.begin() + previous_start;
    // Each slot's label is read once, when the slot comes up.
    const auto a_end = merge_buffer_.end();
    const auto b_end = slots.end();
    if (a != a_end && b != b_end) {
      uint64_t a_label = app_keys_.Label(a->app_key);
      uint64_t b_label = app_keys_.Label(b->app_key);
      for (;;) {
        if (a_label < b_label) {
          *out++ = *a++;
          if (a == a_end) break;
          a_label = app_keys_.Label(a->app_key);
        } else if (b_label < a_label) {
          *out++ = *b++;
          if (b == b_end) break;
          b_label = app_keys_.Label(b->app_key);
        } else {
          ListedAppKey both = *a++;
          both.entries.Merge(b++->entries);
          *out++ = both;
          if (a == a_end || b == b_end) break;
          a_label = app_keys_.Label(a->app_key);
          b_label = app_keys_.Label(b->app_key);
        }
      }
    }
    // One of the two is used up; the last run's rest may already be where
    // it belongs.
    out = std::copy(a, merge_buffer_.end(), out);
    if (out != b) slots.truncate(std::copy(b, slots.end(), out));
    ends.pop_back();
  }
}

MetaListing MetaIndex::AppKeysListing(uint32_t name_id) const noexcept {
  if (name_id >= listings_.size()) return {};
  const Listing& listing = listings_[name_id];
  return {std::span<const ListedAppKey>(listing.slots.data(), listing.slots.size()),
          std::span<const uint32_t>(listing.run_ends.data(), listing.run_ends.size())};
}

std::size_t MetaIndex::HeapBytes() const {
  std::size_t bytes = listings_.capacity() * sizeof(Listing) + app_keys_.HeapBytes();
  for (const Listing& listing : listings_) {
    bytes += listing.slots.HeapBytes() + listing.run_ends.HeapBytes();
  }
  return bytes;
}

}  // namespace tessel::internal
