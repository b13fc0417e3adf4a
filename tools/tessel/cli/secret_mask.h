// Masking the proxy password in the configuration text that the render
// service received, by the password's place in the text: the text is
// `proxy="TYPE, ADDRESS, PORT, USER, PASSWORD, DOMAIN" storage="FOLDER"`,
// and only the PASSWORD field becomes kMask. Searching for the password's
// text instead would also hide a user name, an address or a folder that
// holds it, and a short password would show where it occurs.

#ifndef TESSEL_TOOLS_TESSEL_CLI_SECRET_MASK_H_
#define TESSEL_TOOLS_TESSEL_CLI_SECRET_MASK_H_

#include <string>
#include <vector>

#include "nimbo_control/control.h"

namespace tessel::cli {

inline constexpr const char* kMask = "***";

// `given` holds every set of proxy settings that the client's services
// could have handed out. The password field is found as the one that
// follows the type text, the address, the port and the user name of one of
// them; an empty field stays empty. When a password was given but the text
// matches none of them, the whole proxy description is masked: showing less
// is the safe side.
std::string MaskProxyPassword(const std::string& config,
                              const std::vector<nimbo::control::ProxySettings>& given);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_SECRET_MASK_H_
