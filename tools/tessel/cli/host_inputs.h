// The JSON inputs that set up the client's side before a command runs:
// code registrations (--register), the proxy services (--proxy) and the
// localized strings (--strings). Each reader checks the whole input and
// throws InputError naming the first problem, so that nothing is set up
// from an input that is only partly right.

#ifndef TESSEL_TOOLS_TESSEL_CLI_HOST_INPUTS_H_
#define TESSEL_TOOLS_TESSEL_CLI_HOST_INPUTS_H_

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nimbo_control/control.h"
#include "tessel/data_value.h"

namespace tessel::cli {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry of --register: [{"group": G, "appKey": K, "des": D,
// "actions": [A, ...], "handler": true}, ...]. "group" and "appKey" are
// required; "des" defaults to "", "actions" to [], "handler" to true. Texts
// must fit their fields of the registration block with the closing zero
// byte (63, 63, 127 and 15 bytes for an action, at most 64 actions) and hold
// no zero byte. Only the first 256 registrations can have a handler.
struct Registration {
  std::string group;
  std::string app_key;
  std::string des;
  std::vector<std::string> actions;
  bool handler = true;
};

std::vector<Registration> ReadRegistrations(const DataValue& input);

// --proxy: {"type": N, "mode": N, "settings": {...}, "system": {..., "type": N}}.
// Its errors name the member by its path and the kind expected, and never
// repeat a value of the file or a member name it does not know: a password
// may stand there by mistake.
// "type" present: a proxy type service reporting it. "mode" or "settings"
// present: a proxy settings service reporting the mode (default 0) with the
// settings filed under that mode. "system" present: a system proxy. Each
// absent part is a service the client does not have.
struct ProxyInput {
  std::optional<uint8_t> type;
  std::optional<nimbo::control::ProxySettingService> setting_service;
  std::optional<nimbo::control::SystemProxy> system;
  // Every set of settings above, for masking the password in what is shown.
  std::vector<nimbo::control::ProxySettings> all_settings;
};

ProxyInput ReadProxy(const DataValue& input);

// --strings: {"TABLE": {"ID": TEXT, ...}, ...}, for example
// {"platform": {"NavigateUrlPt2Nimbo": TEMPLATE}}. Replaces every table.
nimbo::control::StringTables ReadStringTables(const DataValue& input);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_HOST_INPUTS_H_
