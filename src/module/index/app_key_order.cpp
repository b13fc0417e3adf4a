#include "module/index/app_key_order.h"

#include <algorithm>

namespace tessel::internal {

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

}  // namespace

void AppKeyOrder::Reserve() {
  if (app_keys_.size() == app_keys_.capacity()) {
    std::size_t room = app_keys_.size() + app_keys_.size() / 2 + 4;
    labels_.reserve(room);
    links_.reserve(room);
    app_keys_.reserve(room);
  }
}

uint32_t AppKeyOrder::Add(const std::string* group, const AppKeyRecord* record,
                          uint32_t before) noexcept {
  auto id = static_cast<uint32_t>(app_keys_.size());
  // Within the capacity Reserve made.
  app_keys_.push_back({group, record});
  labels_.push_back(0);
  const uint32_t after = before == kNone ? first_ : links_[before].after;
  links_.push_back({before, after});
  if (before == kNone) {
    first_ = id;
  } else {
    links_[before].after = id;
  }
  if (after != kNone) links_[after].before = id;
  GiveLabel(id);
  return id;
}

void AppKeyOrder::GiveLabel(uint32_t id) noexcept {
  const uint32_t prev = links_[id].before, next = links_[id].after;
  uint64_t before = prev == kNone ? 0 : labels_[prev];
  uint64_t after = next == kNone ? kLabelEnd : labels_[next];
  if (after - before >= 2) {
    // At either end of the order, a fixed step from the neighbour rather
    // than half the room: keys that keep arriving in order then find room
    // for 2^29 additions before any label moves.
    uint64_t step = (after - before) / 2;
    if (before != 0 && next == kNone) {
      step = std::min(step, kEndStep);
    } else if (before == 0 && next != kNone) {
      step = after - before - std::min(step, kEndStep);
    }
    labels_[id] = before + step;
    ++labels_given_;
    return;
  }
  // The app keys whose labels lie in the range, `id` among them: a window
  // [first, last] in walk order that grows with the range.
  uint32_t first = id, last = id;
  std::size_t count = 1;
  double most = 1;
  for (int bits = 1; bits <= kLabelBits; ++bits) {
    most *= kRangeGrowth;
    const uint64_t size = uint64_t{1} << bits;
    const uint64_t low = before & ~(size - 1);
    for (uint32_t p = links_[first].before; p != kNone && labels_[p] >= low; p = links_[p].before) {
      first = p;
      ++count;
    }
    for (uint32_t n = links_[last].after; n != kNone && labels_[n] - low < size;
         n = links_[n].after) {
      last = n;
      ++count;
    }
    // "Before the first" holds label 0 in a range that starts there.
    const std::size_t held = count + (low == 0 ? 1 : 0);
    if (static_cast<double>(held) > most && bits < kLabelBits) continue;
    const uint64_t gap = size / held;
    uint64_t label = low + (low == 0 ? gap : 0);
    labels_given_ += count;
    for (uint32_t at = first;; at = links_[at].after, label += gap) {
      labels_[at] = label;
      if (at == last) break;
    }
    return;
  }
}

std::size_t AppKeyOrder::HeapBytes() const {
  return app_keys_.capacity() * sizeof(AppKey) + labels_.capacity() * sizeof(uint64_t) +
         links_.capacity() * sizeof(Links);
}

}  // namespace tessel::internal
