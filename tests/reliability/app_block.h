// A registration block filled from plain strings, for tests that register
// apps through xnAppRegister.

#ifndef TESSEL_TESTS_RELIABILITY_APP_BLOCK_H_
#define TESSEL_TESTS_RELIABILITY_APP_BLOCK_H_

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tessel/tessel.h"

namespace tessel::reliability {

// Each text is copied into its field, cut to fit and ended by a zero byte.
inline AppRegisterInfo AppBlock(const std::string& group, const std::string& app_key,
                                const std::string& des, const std::vector<std::string>& actions,
                                AppHandler handler = nullptr) {
  AppRegisterInfo info;
  std::memset(&info, 0, sizeof info);
  std::snprintf(info.group, sizeof info.group, "%s", group.c_str());
  std::snprintf(info.appKey, sizeof info.appKey, "%s", app_key.c_str());
  std::snprintf(info.des, sizeof info.des, "%s", des.c_str());
  info.handler = handler;
  for (const std::string& a : actions) {
    if (info.actionCount == 64) break;
    std::snprintf(info.actions[info.actionCount++], sizeof info.actions[0], "%s", a.c_str());
  }
  return info;
}

}  // namespace tessel::reliability

#endif  // TESSEL_TESTS_RELIABILITY_APP_BLOCK_H_
