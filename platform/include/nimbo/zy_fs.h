// File-system access through folder aliases.
//
// Every path given to these functions begins with a folder alias:
//   "platformmisc:"   the client's platform folder
//   "GlobalSysMisc:"  the client's data folder
// The host sets the folder behind each alias. After the alias, `\` and `/`
// both separate segments, so "platformmisc:NimboApp\MetaAppConfig.xml" names
// <platform folder>/NimboApp/MetaAppConfig.xml. Aliases are matched exactly,
// case included.
//
// An alias path stays inside its folder: empty and "." segments are skipped,
// and a path with a ".." segment, like a path with an unknown alias, without
// an alias, or with an alias whose folder is not set, names nothing. Such a
// path opens no file, exists as no folder, makes none and converts to the
// empty string.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FS_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FS_H_

#include <cstdint>

#include "nimbo/export.h"
#include "nimbo/zy_file.h"
#include "nimbo/zy_string.h"

// Flags of FS::CreateFileW.
inline constexpr std::uint32_t ZY_FILE_OPEN_READ = 0;  // open an existing file for reading

namespace FS {

// Opens the file for reading and sets *file to a new file object that belongs
// to the caller. When the path names no regular file that can be opened, or
// flags is not ZY_FILE_OPEN_READ, *file is left as it is and the result is a
// failure code.
ZYUTIL_API ZyResult CreateFileW(const wchar_t* path, std::uint32_t flags, IZyFile** file);

// Non-zero when the path names an existing folder.
ZYUTIL_API int IsDirectoryExist(const wchar_t* path);

// Makes the folder, with every missing folder above it (the alias's own
// folder included). Non-zero when the folder exists afterwards.
ZYUTIL_API int CreateDirectoryW(const wchar_t* path);

// The plain file-system path that the alias path names, with the system's
// separator; a path that ends with a separator keeps one at its end. Empty
// when the path names nothing (see above).
ZYUTIL_API CZyStringW ConvertToPureFile(const wchar_t* path);

}  // namespace FS

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FS_H_
