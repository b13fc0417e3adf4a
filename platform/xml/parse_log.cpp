#include "xml/parse_log.h"

#include <array>
#include <mutex>

namespace nimbo::internal {
namespace {

// A ring of fixed size made with the program: recording a parse never
// allocates, so it cannot fail after the parse itself has succeeded.
struct Log {
  std::mutex mutex;
  std::array<control::XmlParse, control::kActivityLogSize> entries;
  std::size_t next = 0;   // where the next parse goes
  std::size_t count = 0;  // entries in use, at most the ring's size
};

Log& State() {
  static Log log;
  return log;
}

}  // namespace

void RecordXmlParse(std::size_t length, bool well_formed) noexcept {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.entries[log.next] = control::XmlParse{length, well_formed};
  log.next = (log.next + 1) % log.entries.size();
  if (log.count < log.entries.size()) ++log.count;
}

std::vector<control::XmlParse> XmlParseLog() {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  std::vector<control::XmlParse> parses;
  parses.reserve(log.count);
  const std::size_t first = (log.next + log.entries.size() - log.count) % log.entries.size();
  for (std::size_t i = 0; i < log.count; ++i) {
    parses.push_back(log.entries[(first + i) % log.entries.size()]);
  }
  return parses;
}

void ResetXmlParseLog() {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.next = 0;
  log.count = 0;
}

}  // namespace nimbo::internal
