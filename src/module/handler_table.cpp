#include "module/handler_table.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tessel::internal {

namespace {

constexpr bool kAddressIsIdentifier = sizeof(AppHandler) <= sizeof(uint32_t);

}  // namespace

uint32_t HandlerTable::File(AppHandler handler) {
  if (handler == nullptr) return 0;
  port::WriterLock lock(mutex_);
  if constexpr (kAddressIsIdentifier) {
    auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
    by_id_.try_emplace(id, handler);
    return id;
  } else {
    // Searched under the same writer lock as the insertion, so two threads filing one handler
    // cannot draw two numbers.
    if (auto it = by_handler_.find(reinterpret_cast<uintptr_t>(handler)); it != by_handler_.end())
      return it->second;
    // Checked before adding 1, which would wrap to 0, the identifier of null.
    if (last_id_ == std::numeric_limits<uint32_t>::max())
      throw std::length_error("HandlerTable: no handler identifier left");
    uint32_t id = last_id_ + 1;
    // Both records go in, or neither: a failed second insertion takes the
    // first back out.
    auto [pos, inserted] = by_id_.try_emplace(id, handler);
    try {
      by_handler_.emplace(reinterpret_cast<uintptr_t>(handler), id);
    } catch (...) {
      if (inserted) by_id_.erase(pos);
      throw;
    }
    // Advanced only after both insertions: if filing number 3 throws, the next new handler gets 3.
    last_id_ = id;
    return id;
  }
}

uint32_t HandlerTable::IdentifierOf(AppHandler handler) const {
  if (handler == nullptr) return 0;
  if constexpr (kAddressIsIdentifier) {
    // Needs no lock, as no map is read.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
  } else {
    port::ReaderLock lock(mutex_);
    auto it = by_handler_.find(reinterpret_cast<uintptr_t>(handler));
    return it == by_handler_.end() ? 0 : it->second;
  }
}

AppHandler HandlerTable::Lookup(uint32_t id) const {
  port::ReaderLock lock(mutex_);
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

}  // namespace tessel::internal
