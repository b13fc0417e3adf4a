// What the URL library was configured with and what it opened.

#ifndef TESSEL_PLATFORM_URL_URL_STATE_H_
#define TESSEL_PLATFORM_URL_URL_STATE_H_

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nimbo_control/control.h"

namespace nimbo::internal {

struct UrlState {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> signing;
  std::vector<control::OpenedUrl> opened;
  control::OpenUrlSink sink;
};

UrlState& Url();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_URL_URL_STATE_H_
