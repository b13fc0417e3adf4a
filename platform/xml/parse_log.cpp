#include "xml/parse_log.h"

#include <mutex>

namespace nimbo::internal {
namespace {

struct Log {
  std::mutex mutex;
  std::vector<control::XmlParse> entries;
};

Log& State() {
  static Log log;
  return log;
}

}  // namespace

void RecordXmlParse(std::size_t length, bool well_formed) {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.entries.push_back({length, well_formed});
}

std::vector<control::XmlParse> XmlParseLog() {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.entries;
}

void ResetXmlParseLog() {
  std::vector<control::XmlParse> old;  // freed after the lock is released
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  old.swap(log.entries);
}

}  // namespace nimbo::internal
