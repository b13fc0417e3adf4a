/*
 * Keeps a bounded, mutex-guarded log of file opens, in which each open has a number that outlives
 * its position. Recording returns the number and marking takes it back; the offset from
 * first_number finds the entry, so first_number must move whenever entries leave the front.
 */
#include "util/file_activity.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace nimbo::internal {
namespace {

struct Log {
  std::mutex mutex;
  std::deque<control::FileActivity> entries;
  std::uint64_t first_number = 0;  // the number of entries[0]
};

Log& State() {
  static Log log;
  return log;
}

}  // namespace

std::uint64_t RecordFileOpen(control::FileActivity activity) {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.entries.push_back(std::move(activity));
  if (log.entries.size() > control::kActivityLogSize) {
    log.entries.pop_front();
    ++log.first_number;
  }
  // The newest entry's number: with first_number 3 and 5 entries it is 7.
  return log.first_number + log.entries.size() - 1;
}

void MarkFileRead(std::uint64_t number) noexcept {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  // With first_number 3 and 5 entries, numbers 3 to 7 are present, and 2 or 8 is ignored.
  if (number < log.first_number || number - log.first_number >= log.entries.size()) return;
  // Below the log's size, so the offset fits size_t on every target.
  log.entries[static_cast<std::size_t>(number - log.first_number)].read = true;
}

std::vector<control::FileActivity> FileActivityLog() {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  return std::vector<control::FileActivity>(log.entries.begin(), log.entries.end());
}

void ResetFileActivity() {
  std::deque<control::FileActivity> old;  // freed after the lock is released
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  // Counts the discarded entries as passed, so a number given out before the reset cannot mark a
  // later open.
  log.first_number += log.entries.size();
  old.swap(log.entries);
}

}  // namespace nimbo::internal
