// IZyFile and IZyBuffer: a file opened by FS::CreateFileW and the buffer of
// its whole content.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FILE_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FILE_H_

#include <cstdint>

#include "nimbo/zy_unknown.h"

// {3c9e8b83-f896-46fb-a8ca-88f73ec317be}
inline constexpr ZyGuid IID_IZyBuffer = {
    0x3c9e8b83, 0xf896, 0x46fb, {0xa8, 0xca, 0x88, 0xf7, 0x3e, 0xc3, 0x17, 0xbe}};

// {7c7a4e67-b213-4f14-b3ec-534dc4d6c7ae}
inline constexpr ZyGuid IID_IZyFile = {
    0x7c7a4e67, 0xb213, 0x4f14, {0xb3, 0xec, 0x53, 0x4d, 0xc4, 0xd6, 0xc7, 0xae}};

// A block of bytes owned by the buffer object; it stays valid and unchanged
// while the buffer lives.
class IZyBuffer : public IZyUnknown {
 public:
  // Sets *bytes to the first byte (never null, also for empty content).
  virtual ZyResult GetBuffer(const std::uint8_t** bytes) = 0;
  // Sets *length to the number of bytes.
  virtual ZyResult GetLength(std::uint32_t* length) = 0;

 protected:
  ~IZyBuffer() = default;
};

class IZyFile : public IZyUnknown {
 public:
  // Ends the use of the file; the content read before stays valid. Later
  // reads fail. Release closes the file too.
  virtual ZyResult Close() = 0;
  // Reads the whole content, from the first byte, into a new buffer object
  // that belongs to the caller. On failure (closed file, read error, more
  // than 4 GiB) *buffer is left as it is.
  virtual ZyResult ReadAll(IZyBuffer** buffer) = 0;

 protected:
  ~IZyFile() = default;
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FILE_H_
