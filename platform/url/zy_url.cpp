/*
 * Turns configured signing properties into formatter properties, and records each opened address
 * before telling a sink about it. Both functions share one mutex-guarded state with the control
 * interface. Each copies what it needs under the lock and calls outward only after releasing it.
 */
#include "nimbo/zy_url.h"

#include <string>
#include <utility>
#include <vector>

#include "codec/utf.h"
#include "url/url_state.h"

namespace nimbo::internal {

UrlState& Url() {
  static UrlState state;
  return state;
}

}  // namespace nimbo::internal

namespace Util::URL {

void GetSignFmt(CFmtString& formatter) {
  using nimbo::internal::Utf8ToWide;
  std::vector<std::pair<std::string, std::string>> signing;
  {
    auto& state = nimbo::internal::Url();
    std::lock_guard<std::mutex> lock(state.mutex);
    signing = state.signing;
  }
  for (const auto& [name, value] : signing) {
    formatter.PropertyStr(Utf8ToWide(name).c_str(), Utf8ToWide(value).c_str());
  }
}

void OpenUrlInIM(const CZyStringW& url, URLMODIFYLEVEL level, const CZyStringW& target) {
  using nimbo::internal::WideToUtf8;
  nimbo::control::OpenedUrl opened;
  opened.url = WideToUtf8(std::wstring_view(url.GetString(), url.GetLength()));
  opened.level = static_cast<int>(level);
  opened.target = WideToUtf8(std::wstring_view(target.GetString(), target.GetLength()));
  // Being a copy, the sink stays callable if another thread replaces it meanwhile. Called without
  // the lock, it may itself use OpenedUrls or SetOpenUrlSink, which would otherwise deadlock on
  // the mutex.
  nimbo::control::OpenUrlSink sink;
  {
    auto& state = nimbo::internal::Url();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.opened.push_back(opened);
    sink = state.sink;
  }
  if (sink) {
    // The caller expects no failure from opening an address; a sink that
    // throws loses only its own notice, the address stays recorded.
    try {
      sink(opened);
    } catch (...) {
    }
  }
}

}  // namespace Util::URL
