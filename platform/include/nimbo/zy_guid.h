// ZyGuid: the 16-byte identifier of interfaces and platform services.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_GUID_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_GUID_H_

#include <cstdint>

struct ZyGuid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
// The fields take 4 + 2 + 2 + 8 bytes, so this fails if a compiler adds padding between or after
// them.
static_assert(sizeof(ZyGuid) == 16, "an identifier is 16 bytes");

// Compares field by field and stops at the first difference; equal means all 16 bytes match.
constexpr bool operator==(const ZyGuid& a, const ZyGuid& b) noexcept {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.data4[i] != b.data4[i]) return false;
  }
  return true;
}

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_GUID_H_
