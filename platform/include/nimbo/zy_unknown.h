// IZyUnknown: the base of every reference-counted platform object, and the
// result codes of their operations.
//
// Every object comes with one reference that belongs to whoever obtained it;
// Release drops one and frees the object with the last. QueryInterface hands
// out another interface of the same object, with a reference of its own, or
// leaves *out null and answers ZY_E_NOINTERFACE.
//
// Objects are not locked: one object is used by one thread at a time. The
// reference count itself is atomic, so references may be dropped anywhere.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UNKNOWN_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UNKNOWN_H_

#include <cstdint>

#include "nimbo/zy_guid.h"

using ZyResult = std::int32_t;

inline constexpr ZyResult ZY_OK = 0;
inline constexpr ZyResult ZY_E_FAIL = -1;         // the operation could not be done
inline constexpr ZyResult ZY_E_POINTER = -2;      // a required pointer argument is null
inline constexpr ZyResult ZY_E_INVALIDARG = -3;   // an argument has a value that is not accepted
inline constexpr ZyResult ZY_E_NOINTERFACE = -4;  // the object has no such interface
inline constexpr ZyResult ZY_E_NOTFOUND = -5;     // no such key, service, file or folder

inline constexpr bool ZySucceeded(ZyResult r) noexcept {
  return r >= 0;
}

// {92cd2045-e33d-4b4a-a70a-b682f08cfdc2}
inline constexpr ZyGuid IID_IZyUnknown = {
    0x92cd2045, 0xe33d, 0x4b4a, {0xa7, 0x0a, 0xb6, 0x82, 0xf0, 0x8c, 0xfd, 0xc2}};

class IZyUnknown {
 public:
  virtual ZyResult QueryInterface(const ZyGuid& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IZyUnknown() = default;  // objects are freed by Release, never by delete
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UNKNOWN_H_
