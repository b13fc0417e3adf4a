// RefCounted: the reference count and the live-object tally shared by every
// object that the utility library hands out.

#ifndef TESSEL_PLATFORM_UTIL_REF_COUNTED_H_
#define TESSEL_PLATFORM_UTIL_REF_COUNTED_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "nimbo/zy_unknown.h"

namespace nimbo::internal {

// The number of objects alive, for nimbo::control::LiveObjectCount.
std::atomic<std::size_t>& LiveObjects();

// Self is the final class; Interfaces are the interfaces it implements. An
// object starts with one reference, owned by whoever created it.
template <class Self, class... Interfaces>
class RefCounted : public Interfaces... {
 public:
  std::uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

  std::uint32_t Release() override {
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }

 protected:
  RefCounted() { LiveObjects().fetch_add(1, std::memory_order_relaxed); }
  ~RefCounted() { LiveObjects().fetch_sub(1, std::memory_order_relaxed); }

  // Hands out `self` as the interface asked for, with a new reference.
  template <class Interface>
  ZyResult Give(Interface* self, void** out) {
    AddRef();
    *out = self;
    return ZY_OK;
  }

 private:
  std::atomic<std::uint32_t> refs_{1};
};

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_REF_COUNTED_H_
