/*
 * Serves file-system calls on alias paths by resolving each to a native path first; a path that
 * does not resolve counts as not found. Opening a file also leaves a trace: the attempt is
 * recorded before the open, and its number goes to the file object, which reports a later read
 * under it. An open of the configuration's alias path is recorded a second time, as a
 * configuration record with the same number.
 */
#include "nimbo/zy_fs.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "codec/utf.h"
#include "util/alias_folders.h"
#include "util/config_file_record.h"
#include "util/file_activity.h"
#include "util/file_objects.h"
#include "util/native_path.h"

namespace {

// A null path becomes an empty view, as building a view from a null pointer is undefined.
std::wstring_view View(const wchar_t* text) {
  return text == nullptr ? std::wstring_view() : std::wstring_view(text);
}

}  // namespace

namespace FS {

ZyResult CreateFileW(const wchar_t* path, std::uint32_t flags, IZyFile** file) {
  if (file == nullptr) return ZY_E_POINTER;
  // Calls refused here or above are not recorded.
  if (flags != ZY_FILE_OPEN_READ) return ZY_E_INVALIDARG;
  const auto resolved = nimbo::internal::ResolveAliasPath(View(path));
  nimbo::control::FileActivity activity;
  activity.alias_path = nimbo::internal::WideToUtf8(View(path));
  nimbo::internal::ConfigFileRecord config;
  // For a path that does not resolve, the record holds just the alias path and default fields.
  if (resolved) {
    config.resolved_path = nimbo::internal::PathToUtf8(resolved->path);
    config.file_type = nimbo::internal::FileTypeAt(resolved->path);
    activity.resolved_path = config.resolved_path;
    activity.existed = config.file_type == nimbo::control::ConfigFileType::kRegular;
  }
  // Must be worked out before the next line, which moves activity away.
  const bool is_config = activity.alias_path == nimbo::control::kConfigAliasPath;
  const std::uint64_t number = nimbo::internal::RecordFileOpen(std::move(activity));
  if (is_config) {
    config.activity = number;
    nimbo::internal::RecordConfigOpen(std::move(config));
  }
  // Reported only now, so that failed lookups appear in the log as well.
  if (!resolved) return ZY_E_NOTFOUND;
  IZyFile* opened = nimbo::internal::OpenFileObject(resolved->path, number);
  if (opened == nullptr) return ZY_E_NOTFOUND;
  *file = opened;
  return ZY_OK;
}

int IsDirectoryExist(const wchar_t* path) {
  const auto resolved = nimbo::internal::ResolveAliasPath(View(path));
  if (!resolved) return 0;
  // With an error code the query does not throw on a file-system error; the answer is then 0.
  std::error_code error;
  return std::filesystem::is_directory(resolved->path, error) ? 1 : 0;
}

int CreateDirectoryW(const wchar_t* path) {
  const auto resolved = nimbo::internal::ResolveAliasPath(View(path));
  if (!resolved) return 0;
  std::error_code error;
  std::filesystem::create_directories(resolved->path, error);
  // Success is judged by the directory being there, since create_directories returns false for one
  // that already exists.
  return std::filesystem::is_directory(resolved->path, error) ? 1 : 0;
}

CZyStringW ConvertToPureFile(const wchar_t* path) {
  const auto resolved = nimbo::internal::ResolveAliasPath(View(path));
  if (!resolved) return CZyStringW();
  std::filesystem::path native = resolved->path;
  std::wstring plain = nimbo::internal::PathToWide(native.make_preferred());
  const auto separator = static_cast<wchar_t>(std::filesystem::path::preferred_separator);
  // Restores the separator that the caller's path ended with if the resolved path lacks it,
  // without doubling one that is there.
  if (resolved->ends_with_separator && (plain.empty() || plain.back() != separator)) {
    plain.push_back(separator);
  }
  return CZyStringW(plain.data(), plain.size());
}

}  // namespace FS
