// The file and buffer objects behind IZyFile and IZyBuffer.

#ifndef TESSEL_PLATFORM_UTIL_FILE_OBJECTS_H_
#define TESSEL_PLATFORM_UTIL_FILE_OBJECTS_H_

#include <cstdint>
#include <filesystem>

#include "nimbo/zy_file.h"

namespace nimbo::internal {

// A new file object opened on a regular file, or null when it cannot be
// opened. Reading its whole content marks the file activity `activity` as
// read.
IZyFile* OpenFileObject(const std::filesystem::path& path, std::uint64_t activity);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_FILE_OBJECTS_H_
