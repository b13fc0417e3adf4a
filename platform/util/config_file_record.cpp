#include "util/config_file_record.h"

#include <mutex>
#include <system_error>
#include <utility>

namespace nimbo::internal {
namespace {

struct Record {
  std::mutex mutex;
  std::optional<ConfigFileRecord> last;
};

Record& State() {
  static Record record;
  return record;
}

}  // namespace

control::ConfigFileType FileTypeAt(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before the switch, since a loop has no file type of its own and would end as kUnknown.
  // Other failures, such as a denied access, do end there.
  if (error == std::errc::too_many_symbolic_link_levels) {
    return control::ConfigFileType::kSymlinkLoop;
  }
  switch (status.type()) {
    case fs::file_type::not_found:
      return control::ConfigFileType::kNone;
    case fs::file_type::regular:
      return control::ConfigFileType::kRegular;
    case fs::file_type::directory:
      return control::ConfigFileType::kDirectory;
    case fs::file_type::fifo:
      return control::ConfigFileType::kFifo;
    case fs::file_type::socket:
      return control::ConfigFileType::kSocket;
    case fs::file_type::block:
    case fs::file_type::character:
      return control::ConfigFileType::kDevice;
    default:
      return control::ConfigFileType::kUnknown;
  }
}

void RecordConfigOpen(ConfigFileRecord record) {
  std::optional<ConfigFileRecord> old;  // its content freed after the lock is released
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  old.swap(state.last);
  state.last = std::move(record);
}

void RecordFileContent(std::uint64_t activity, const void* content, std::size_t length) noexcept {
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // If open 8 has replaced open 7, a late read by 7 must not mark 8 as read.
  if (!state.last || state.last->activity != activity) return;
  state.last->read = true;
  state.last->length = length;
  state.last->content = content;
}

void RecordFileTooLong(std::uint64_t activity) noexcept {
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.last && state.last->activity == activity) state.last->too_long = true;
}

void ForgetFileContent(std::uint64_t activity, const void* content) noexcept {
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The address is compared as well, so freeing another buffer of the same open leaves the current
  // one known. The read flag, length and parse survive the buffer.
  if (state.last && state.last->activity == activity && state.last->content == content) {
    state.last->content = nullptr;
  }
}

void RecordBufferParse(const void* bytes, std::size_t length, BufferParse&& parse) noexcept {
  std::optional<BufferParse> old;  // its message freed after the lock is released
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Before a read, content is null and length is 0, so without the null test a parse of null with
  // length 0 would match.
  if (!state.last || state.last->content == nullptr || state.last->content != bytes ||
      state.last->length != length) {
    return;
  }
  old.swap(state.last->parse);
  state.last->parse.emplace(std::move(parse));
}

// Returns a copy, so later opens don't change what the caller holds.
std::optional<ConfigFileRecord> LastConfigOpen() {
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.last;
}

void ResetConfigRecord() {
  // Declared before the lock, so it is destroyed after the unlock and the record's strings are
  // freed outside it.
  std::optional<ConfigFileRecord> old;
  Record& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  old.swap(state.last);
}

}  // namespace nimbo::internal
