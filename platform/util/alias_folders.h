// The folders behind the aliases "platformmisc:" and "GlobalSysMisc:", and the
// resolution of an alias path to a file-system path.

#ifndef TESSEL_PLATFORM_UTIL_ALIAS_FOLDERS_H_
#define TESSEL_PLATFORM_UTIL_ALIAS_FOLDERS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nimbo::internal {

struct ResolvedPath {
  std::filesystem::path path;
  bool ends_with_separator = false;
};

// The file-system path that an alias path names, or nothing when it names
// nothing: no alias, an unknown alias or one without a folder, or a segment
// that would leave the folder (".." or, on Windows, a drive or root).
std::optional<ResolvedPath> ResolveAliasPath(std::wstring_view alias_path);

// False for an unknown alias. An empty folder unsets the alias.
bool SetAliasFolder(std::string_view alias, std::string_view folder_utf8);
std::string AliasFolderUtf8(std::string_view alias);
void ResetAliasFolders();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_ALIAS_FOLDERS_H_
