// The handlers that were really registered, by handler identifier. A request
// names its handler only by a 32-bit number; dispatch calls only what this
// table yields for it.

#ifndef TESSEL_SRC_MODULE_HANDLER_TABLE_H_
#define TESSEL_SRC_MODULE_HANDLER_TABLE_H_

#include <cstdint>
#include <map>
#include "port/mutex.h"
#include "port/thread_annotations.h"
#include "tessel/tessel.h"

namespace tessel::internal {

// Records are only ever added. Filing and lookup may run on any threads at
// once; the table's own lock is held only inside its operations and never
// while anything outside the table runs.
//
// Identifiers: with 32-bit code addresses a handler's identifier is its
// address. With wider addresses each distinct handler gets the next number of
// a counter (1, 2, ...) when it is first filed, so that identifiers stay
// unique and non-zero. A null handler has identifier 0 and is never filed.
class HandlerTable {
 public:
  HandlerTable() = default;
  HandlerTable(const HandlerTable&) = delete;
  HandlerTable& operator=(const HandlerTable&) = delete;

  // Makes sure `handler` (non-null) has its record and returns its
  // identifier; filing it again changes nothing.
  uint32_t File(AppHandler handler);

  // The identifier of `handler`: 0 for null. With wider addresses also 0 for
  // a handler that was never filed.
  uint32_t IdentifierOf(AppHandler handler) const;

  // The handler filed under exactly `id`, or null.
  AppHandler Lookup(uint32_t id) const;

 private:
  mutable port::SharedMutex mutex_;
  std::map<uint32_t, AppHandler> by_id_ TESSEL_GUARDED_BY(mutex_);
  // By address; empty with 32-bit addresses.
  std::map<uintptr_t, uint32_t> by_handler_ TESSEL_GUARDED_BY(mutex_);
  uint32_t last_id_ TESSEL_GUARDED_BY(mutex_) = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_HANDLER_TABLE_H_
