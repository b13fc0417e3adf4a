// A file's bytes read whole through the client's files, for the
// configuration loader.

#ifndef TESSEL_SRC_HOST_FILE_BYTES_H_
#define TESSEL_SRC_HOST_FILE_BYTES_H_

#include <cstdint>
#include <string_view>

#include "host/zy_ref.h"
#include "nimbo/zy_file.h"

namespace tessel::internal {

// The bytes stay valid while the object lives; the file itself is closed.
class FileBytes {
 public:
  // Opens the file at `path` (UTF-8, aliases allowed) and reads it whole.
  // opened() is false when it cannot be opened; a file that opens but
  // cannot be read gives no bytes.
  explicit FileBytes(std::string_view path);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool opened() const noexcept { return opened_; }
  const uint8_t* data() const noexcept { return data_; }
  uint32_t size() const noexcept { return size_; }

 private:
  ZyRef<IZyBuffer> buffer_;
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool opened_ = false;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_HOST_FILE_BYTES_H_
