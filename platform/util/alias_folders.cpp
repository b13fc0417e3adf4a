/*
 * Maps a path that starts with an alias to a path below the folder set for that alias. The folders
 * live in one process-wide array under a mutex, in the order of the alias table, so an index found
 * in the table also selects the folder. Setting a folder normalizes it once; resolving copies it
 * under the lock and then appends the remaining segments one at a time, without touching the disk.
 */
#include "util/alias_folders.h"

#include <array>
#include <mutex>

#include "util/native_path.h"

namespace nimbo::internal {
namespace {

struct Alias {
  std::string_view name;
  std::wstring_view wide_name;
};

// Both spellings of a row must stay the same text: folders are set by the narrow name and looked
// up by the wide one. The colon is part of the name.
constexpr std::array<Alias, 2> kAliases = {{
    {"platformmisc:", L"platformmisc:"},
    {"GlobalSysMisc:", L"GlobalSysMisc:"},
}};

struct Folders {
  std::mutex mutex;
  std::array<std::filesystem::path, kAliases.size()> paths;  // empty: not set
};

Folders& State() {
  static Folders folders;
  return folders;
}

int AliasIndex(std::string_view alias) {
  for (std::size_t i = 0; i < kAliases.size(); ++i) {
    if (kAliases[i].name == alias) return static_cast<int>(i);
  }
  return -1;
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

// With "platformmisc:" set to /data, "platformmisc:a\.\b/" splits into "a", "." and "b" and gives
// /data/a/b with ends_with_separator true. The bare alias gives the folder itself, with the flag
// false.
std::optional<ResolvedPath> ResolveAliasPath(std::wstring_view alias_path) {
  int index = -1;
  for (std::size_t i = 0; i < kAliases.size(); ++i) {
    // substr shortens the count at the end of the text, so a path shorter than the alias simply
    // fails to match. The comparison is case-sensitive.
    if (alias_path.substr(0, kAliases[i].wide_name.size()) == kAliases[i].wide_name) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return std::nullopt;

  ResolvedPath resolved;
  {
    Folders& folders = State();
    std::lock_guard<std::mutex> lock(folders.mutex);
    resolved.path = folders.paths[static_cast<std::size_t>(index)];
  }
  if (resolved.path.empty()) return std::nullopt;

  std::wstring_view rest =
      alias_path.substr(kAliases[static_cast<std::size_t>(index)].wide_name.size());
  // Noted before the loop, because the loop consumes rest and joining segments loses a trailing
  // separator.
  resolved.ends_with_separator = !rest.empty() && IsSeparator(rest.back());
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring_view segment = rest.substr(0, end);
    // Skips the separator too, if there is one; the last segment has none, and stepping over it
    // would pass the end.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (segment.empty() || segment == L".") continue;
    // Refused even where it would stay inside the folder, as in "a/../b".
    if (segment == L"..") return std::nullopt;
    const std::filesystem::path part = PathFromWide(segment);
    // A segment must be one plain name: on Windows "C:" or a root would
    // replace the folder instead of going below it.
    if (part.has_root_path() || part != part.filename()) return std::nullopt;
    resolved.path /= part;
  }
  return resolved;
}

bool SetAliasFolder(std::string_view alias, std::string_view folder_utf8) {
  const int index = AliasIndex(alias);
  if (index < 0) return false;
  std::filesystem::path folder;
  if (!folder_utf8.empty()) {
    // Relative folders are taken from the current folder at this moment, so
    // that the plain paths handed out later stay right.
    std::error_code error;
    folder = std::filesystem::absolute(PathFromUtf8(folder_utf8), error).lexically_normal();
    if (error) folder = PathFromUtf8(folder_utf8).lexically_normal();
    // A trailing separator leaves the filename empty, so "/data/misc/" becomes "/data/misc". A
    // bare root has no relative path and is kept.
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  }
  Folders& folders = State();
  std::lock_guard<std::mutex> lock(folders.mutex);
  folders.paths[static_cast<std::size_t>(index)] = std::move(folder);
  return true;
}

// An unknown alias and one without a folder both give an empty string.
std::string AliasFolderUtf8(std::string_view alias) {
  const int index = AliasIndex(alias);
  if (index < 0) return std::string();
  Folders& folders = State();
  std::lock_guard<std::mutex> lock(folders.mutex);
  return PathToUtf8(folders.paths[static_cast<std::size_t>(index)]);
}

void ResetAliasFolders() {
  Folders& folders = State();
  std::lock_guard<std::mutex> lock(folders.mutex);
  for (auto& path : folders.paths) path.clear();
}

}  // namespace nimbo::internal
