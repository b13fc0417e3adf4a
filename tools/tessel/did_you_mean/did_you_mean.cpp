#include "did_you_mean/did_you_mean.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessel::cli {

namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t MaxEdits(std::size_t length) {
  if (length <= 5) return 1;
  if (length <= 8) return 2;
  return 3;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  return EditDistanceWithin(a, b, std::max(a.size(), b.size()));
}

std::size_t EditDistanceWithin(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t longer = std::max(a.size(), b.size());
  limit = std::min(limit, longer);
  if (longer - std::min(a.size(), b.size()) > limit) return limit + 1;
  // Three rows of the optimal-string-alignment table: two back for swaps.
  // Short names, the usual case, keep them on the stack.
  constexpr std::size_t kOnStack = 64;
  std::array<std::size_t, 3 * kOnStack> stack_rows;
  std::vector<std::size_t> heap_rows;
  std::size_t* rows = stack_rows.data();
  if (b.size() + 1 > kOnStack) {
    heap_rows.resize(3 * (b.size() + 1));
    rows = heap_rows.data();
  }
  const std::size_t width = b.size() + 1;
  std::size_t* before = rows;
  std::size_t* previous = rows + width;
  std::size_t* current = rows + 2 * width;
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  std::size_t previous_min = 0;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t current_min = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = Fold(a[i - 1]) == Fold(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Fold(a[i - 1]) == Fold(b[j - 2]) && Fold(a[i - 2]) == Fold(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      current_min = std::min(current_min, current[j]);
    }
    // Every cell comes from the row above (+0 or more), its left (+1) or two
    // rows up (+1): once this row is past the limit and the one above at it,
    // no later row comes back within it.
    if (current_min > limit && previous_min >= limit) return limit + 1;
    previous_min = current_min;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], limit + 1);
}

std::optional<std::size_t> NearMissDistance(std::string_view name, std::string_view candidate) {
  if (candidate == name) return std::nullopt;
  const std::size_t limit = MaxEdits(name.size());
  const std::size_t distance = EditDistanceWithin(name, candidate, limit);
  // Edits must leave something of the name: "a" is not a typo of "c".
  if (distance > limit || (distance > 0 && distance >= name.size())) return std::nullopt;
  return distance;
}

std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::span<const std::string_view> known) {
  std::optional<std::string_view> best;
  std::size_t best_distance = MaxEdits(name.size()) + 1;
  for (std::string_view candidate : known) {
    // A difference of letter case alone counts 0: the nearest there is.
    const std::optional<std::size_t> distance = NearMissDistance(name, candidate);
    if (distance && *distance < best_distance) {
      best = candidate;
      best_distance = *distance;
    }
  }
  return best;
}

std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::initializer_list<std::string_view> known) {
  return ClosestName(name, std::span<const std::string_view>(known.begin(), known.size()));
}

std::string DidYouMean(std::optional<std::string_view> suggestion) {
  if (!suggestion) return {};
  std::string text = "; did you mean \"";
  text.append(*suggestion).append("\"?");
  return text;
}

}  // namespace tessel::cli
