/*
 * Holds the one shared count of live objects, which starts at zero.
 */
#include "util/ref_counted.h"

namespace nimbo::internal {

std::atomic<std::size_t>& LiveObjects() {
  static std::atomic<std::size_t> count{0};
  return count;
}

}  // namespace nimbo::internal
