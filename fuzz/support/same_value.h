// Deep equality of two values in which a number equals only a number with
// the same bits, so that a NaN handed through unchanged compares equal.

#ifndef TESSEL_FUZZ_SUPPORT_SAME_VALUE_H_
#define TESSEL_FUZZ_SUPPORT_SAME_VALUE_H_

#include <cstring>
#include <utility>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::fuzzing {

inline bool SameValue(const DataValue& a, const DataValue& b) {
  std::vector<std::pair<const DataValue*, const DataValue*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->type() != y->type()) return false;
    switch (x->type()) {
      case DataType::number: {
        double dx = x->numberValue(), dy = y->numberValue();
        if (std::memcmp(&dx, &dy, sizeof dx) != 0) return false;
        break;
      }
      case DataType::array: {
        if (x->size() != y->size() || x->keyCount() != y->keyCount()) return false;
        for (uint32_t i = 0; i < static_cast<uint32_t>(x->size()); ++i) {
          pending.emplace_back(x->element(i), y->element(i));
        }
        auto ix = x->membersBegin();
        for (auto iy = y->membersBegin(); iy != y->membersEnd(); ++ix, ++iy) {
          if (ix->first != iy->first) return false;
          pending.emplace_back(&ix->second, &iy->second);
        }
        break;
      }
      default:
        if (!(*x == *y)) return false;
    }
  }
  return true;
}

}  // namespace tessel::fuzzing

#endif  // TESSEL_FUZZ_SUPPORT_SAME_VALUE_H_
