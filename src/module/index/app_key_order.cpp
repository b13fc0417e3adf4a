#include "module/index/app_key_order.h"

#include <algorithm>
#include <iterator>

namespace tessel {

namespace {

// Labels of app keys lie in [1, kLabelEnd); 0 and kLabelEnd stand for
// "before the first" and "after the last".
constexpr int kLabelBits = 62;
constexpr uint64_t kLabelEnd = uint64_t{1} << kLabelBits;
// When two neighbours leave no label between them, the smallest aligned
// range of 2^i labels around them that holds at most (2/T)^i app keys is
// spread out evenly (list labelling after Bender et al., T = 1.4): each
// addition relabels O(log n) app keys amortised, in any order of additions,
// and the labels suffice for 2^32 app keys.
constexpr double kRangeGrowth = 2.0 / 1.4;
constexpr uint64_t kEndStep = uint64_t{1} << 32;

// The bytes of one node of the id set: three links, its colour, the id.
constexpr std::size_t kSetNodeBytes = 4 * sizeof(void*) + sizeof(uint64_t);

}  // namespace

bool AppKeyOrder::ByNames::Less(const Probe& a, const Probe& b) noexcept {
  if (a.group != b.group) {
    int order = a.group->compare(*b.group);
    if (order != 0) return order < 0;
  }
  if (a.record == b.record) return false;
  return a.record->first < b.record->first;
}

AppKeyOrder::AppKeyOrder() : ids_(ByNames{&app_keys_}) {}

void AppKeyOrder::Reserve() {
  if (app_keys_.size() == app_keys_.capacity()) {
    std::size_t room = app_keys_.size() + app_keys_.size() / 2 + 4;
    labels_.reserve(room);
    app_keys_.reserve(room);
  }
  if (spare_.empty()) {
    Ids scratch(ByNames{&app_keys_});
    scratch.insert(0u);  // an empty set compares nothing
    spare_ = scratch.extract(scratch.begin());
  }
}

uint32_t AppKeyOrder::Find(const std::string* group, const AppKeyRecord* record) noexcept {
  if (last_found_ != kNone && app_keys_[last_found_].record == record) return last_found_;
  auto it = ids_.find(ByNames::Probe{group, record});
  if (it == ids_.end()) return kNone;
  last_found_ = *it;
  return last_found_;
}

uint32_t AppKeyOrder::Add(const std::string* group, const AppKeyRecord* record) noexcept {
  auto id = static_cast<uint32_t>(app_keys_.size());
  // Within the capacity Reserve made.
  app_keys_.push_back({group, record});
  labels_.push_back(0);
  spare_.value() = id;
  // Registrations often come in key order, ascending or descending: the
  // last app key added is then a neighbour, and the set takes it as a hint
  // (O(1) when right, a search when wrong).
  Ids::iterator hint = ids_.end();
  if (last_added_ != ids_.end()) {
    const ByNames& less = ids_.key_comp();
    hint = less(*last_added_, id) ? std::next(last_added_) : last_added_;
  }
  auto inserted = ids_.insert(hint, std::move(spare_));
  if (*inserted != id) {
    // Known after all (REQUIRES says it is not): its own id stays.
    app_keys_.pop_back();
    labels_.pop_back();
    return last_found_ = *inserted;
  }
  last_added_ = inserted;
  Label(inserted);
  last_found_ = id;
  return id;
}

void AppKeyOrder::Label(Ids::iterator at) noexcept {
  uint64_t before = at == ids_.begin() ? 0 : labels_[*std::prev(at)];
  auto next = std::next(at);
  uint64_t after = next == ids_.end() ? kLabelEnd : labels_[*next];
  if (after - before >= 2) {
    // At either end of the order, a fixed step from the neighbour rather
    // than half the room: keys that keep arriving in order then find room
    // for 2^29 additions before any label moves.
    uint64_t step = (after - before) / 2;
    if (before != 0 && next == ids_.end()) {
      step = std::min(step, kEndStep);
    } else if (before == 0 && next != ids_.end()) {
      step = after - before - std::min(step, kEndStep);
    }
    labels_[*at] = before + step;
    ++labels_given_;
    return;
  }
  // The app keys whose labels lie in the range, `at` among them: a window
  // [first, last] in walk order that grows with the range.
  Ids::iterator first = at, last = at;
  std::size_t count = 1;
  double most = 1;
  for (int bits = 1; bits <= kLabelBits; ++bits) {
    most *= kRangeGrowth;
    const uint64_t size = uint64_t{1} << bits;
    const uint64_t low = before & ~(size - 1);
    while (first != ids_.begin() && labels_[*std::prev(first)] >= low) {
      --first;
      ++count;
    }
    for (auto n = std::next(last); n != ids_.end() && labels_[*n] - low < size; ++n) {
      last = n;
      ++count;
    }
    // "Before the first" holds label 0 in a range that starts there.
    const std::size_t held = count + (low == 0 ? 1 : 0);
    if (static_cast<double>(held) > most && bits < kLabelBits) continue;
    const uint64_t gap = size / held;
    uint64_t label = low + (low == 0 ? gap : 0);
    labels_given_ += count;
    for (auto it = first;; ++it, label += gap) {
      labels_[*it] = label;
      if (it == last) break;
    }
    return;
  }
}

std::size_t AppKeyOrder::HeapBytes() const {
  return app_keys_.capacity() * sizeof(AppKey) + labels_.capacity() * sizeof(uint64_t) +
         (ids_.size() + (spare_.empty() ? 0 : 1)) * kSetNodeBytes;
}

}  // namespace tessel
