#include "xml/parse_log.h"

#include <deque>
#include <mutex>

namespace nimbo::internal {
namespace {

struct Log {
  std::mutex mutex;
  std::deque<control::XmlParse> entries;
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
  if (log.entries.size() > control::kActivityLogSize) log.entries.pop_front();
}

std::vector<control::XmlParse> XmlParseLog() {
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  return std::vector<control::XmlParse>(log.entries.begin(), log.entries.end());
}

void ResetXmlParseLog() {
  std::deque<control::XmlParse> old;  // freed after the lock is released
  Log& log = State();
  std::lock_guard<std::mutex> lock(log.mutex);
  old.swap(log.entries);
}

}  // namespace nimbo::internal
