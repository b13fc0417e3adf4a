// The last open of the configuration file's alias path and the content then
// read, behind nimbo::control::ConfigLoad.

#ifndef TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_
#define TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_control/control.h"

namespace nimbo::internal {

using FileBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct ConfigFileRecord {
  std::uint64_t activity = 0;  // the number of its file open
  std::string resolved_path;   // empty when the alias named no file
  control::ConfigFileType file_type = control::ConfigFileType::kNone;
  FileBytes content;  // null until the whole content was read
};

// What is at `path`, following symbolic links.
control::ConfigFileType FileTypeAt(const std::filesystem::path& path);

// Called by FS::CreateFileW for every open of control::kConfigAliasPath,
// before the file is opened; replaces the record (and the content kept).
void RecordConfigOpen(ConfigFileRecord record);
// Called when the file object of open `activity` read its whole content; an
// open that is no longer the last one is ignored. Allocates nothing.
void RecordFileContent(std::uint64_t activity, const FileBytes& content) noexcept;

std::optional<ConfigFileRecord> LastConfigOpen();
void ResetConfigRecord();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_
