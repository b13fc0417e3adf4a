// IZyData and IZyDataRead: key-value data objects. Keys are 8-bit texts,
// matched exactly; a value is a wide text or an unsigned 16-bit number, and
// storing under a key replaces what the key held.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_DATA_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_DATA_H_

#include <cstdint>

#include "nimbo/export.h"
#include "nimbo/zy_string.h"
#include "nimbo/zy_unknown.h"

// {2d687855-d7ff-494a-a9d8-cf4312699858}
inline constexpr ZyGuid IID_IZyData = {
    0x2d687855, 0xd7ff, 0x494a, {0xa9, 0xd8, 0xcf, 0x43, 0x12, 0x69, 0x98, 0x58}};

// {7d0f84ef-8ccd-4064-9000-78c9c61a98b8}
inline constexpr ZyGuid IID_IZyDataRead = {
    0x7d0f84ef, 0x8ccd, 0x4064, {0x90, 0x00, 0x78, 0xc9, 0xc6, 0x1a, 0x98, 0xb8}};

// The writing side; QueryInterface(IID_IZyDataRead) gives the reading side of
// the same object.
class IZyData : public IZyUnknown {
 public:
  // Stores a copy of the text (null reads as empty) under the key.
  virtual ZyResult PutStr(const char* key, const wchar_t* value) = 0;
  virtual ZyResult PutWord(const char* key, std::uint16_t value) = 0;

 protected:
  ~IZyData() = default;
};

class IZyDataRead : public IZyUnknown {
 public:
  // Sets *value to the text under the key, valid until the key is stored
  // again or the object is freed. ZY_E_NOTFOUND, *value unchanged, when the
  // key holds no text.
  virtual ZyResult GetStr(const char* key, const wchar_t** value) = 0;
  // Sets *value to the number under the key; ZY_E_NOTFOUND, *value
  // unchanged, when the key holds no number.
  virtual ZyResult GetWord(const char* key, std::uint16_t* value) = 0;

 protected:
  ~IZyDataRead() = default;
};

namespace Util::Data {

// Sets *data to a new, empty data object that belongs to the caller.
ZYUTIL_API ZyResult CreateZyData(IZyData** data);

// Copies the text under the key into value and answers non-zero; leaves
// value unchanged and answers 0 when the key holds no text (or data is null).
ZYUTIL_API int GetZyDataStr(IZyDataRead* data, const char* key, CZyStringW& value);

}  // namespace Util::Data

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_DATA_H_
