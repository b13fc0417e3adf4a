// The last open of the configuration file's alias path and what came of it,
// behind nimbo::control::ConfigLoad: what was there, whether it was read,
// and the XML library's parse of the content. The content itself is never
// kept: only its address while its buffer lives, to know its parse by.

#ifndef TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_
#define TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "nimbo_control/control.h"
#include "util/buffer_parse.h"

namespace nimbo::internal {

struct ConfigFileRecord {
  std::uint64_t activity = 0;  // the number of its file open
  std::string resolved_path;   // empty when the alias named no file
  control::ConfigFileType file_type = control::ConfigFileType::kNone;
  bool read = false;                 // the whole content was read into a buffer
  bool too_long = false;             // refused unread: past control::kMaxConfigFileBytes
  std::size_t length = 0;            // that content's length
  const void* content = nullptr;     // its bytes while the buffer lives, else null
  std::optional<BufferParse> parse;  // the last parse of those bytes
};

// What is at `path`, following symbolic links.
control::ConfigFileType FileTypeAt(const std::filesystem::path& path);

// Called by FS::CreateFileW for every open of control::kConfigAliasPath,
// before the file is opened; replaces the record (and the content kept).
void RecordConfigOpen(ConfigFileRecord record);
// Called when the file object of open `activity` read its whole content
// into a buffer whose bytes are at `content`; an open that is no longer the
// last one is ignored. Allocates nothing.
void RecordFileContent(std::uint64_t activity, const void* content, std::size_t length) noexcept;
// Called when the file object of open `activity` refused to read a content
// longer than control::kMaxConfigFileBytes.
void RecordFileTooLong(std::uint64_t activity) noexcept;
// Called when that buffer is freed: its address may name other bytes next.
void ForgetFileContent(std::uint64_t activity, const void* content) noexcept;

std::optional<ConfigFileRecord> LastConfigOpen();
void ResetConfigRecord();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_CONFIG_FILE_RECORD_H_
