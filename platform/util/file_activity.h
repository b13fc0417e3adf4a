// The log of file opens behind nimbo::control::FileActivities: each call of
// FS::CreateFileW, and whether the file object it gave then read the file.

#ifndef TESSEL_PLATFORM_UTIL_FILE_ACTIVITY_H_
#define TESSEL_PLATFORM_UTIL_FILE_ACTIVITY_H_

#include <cstdint>
#include <vector>

#include "nimbo_control/control.h"

namespace nimbo::internal {

// Appends one open to the log, dropping the oldest past
// control::kActivityLogSize, and returns its number, for MarkFileRead.
// Called before the file is opened, so that a failure to record holds nothing.
std::uint64_t RecordFileOpen(control::FileActivity activity);
// Marks the open with this number as read; a number no longer in the log
// (dropped, or from before the last reset) is ignored. Allocates nothing.
void MarkFileRead(std::uint64_t number) noexcept;

std::vector<control::FileActivity> FileActivityLog();
void ResetFileActivity();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_FILE_ACTIVITY_H_
