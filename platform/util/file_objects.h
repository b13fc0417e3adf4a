// The file and buffer objects behind IZyFile and IZyBuffer.

#ifndef NIMBO_UTIL_FILE_OBJECTS_H_
#define NIMBO_UTIL_FILE_OBJECTS_H_

#include <filesystem>

#include "nimbo/zy_file.h"

namespace nimbo::internal {

// A new file object opened on a regular file, or null when it cannot be
// opened.
IZyFile* OpenFileObject(const std::filesystem::path& path);

}  // namespace nimbo::internal

#endif  // NIMBO_UTIL_FILE_OBJECTS_H_
