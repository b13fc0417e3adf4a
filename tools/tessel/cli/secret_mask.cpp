#include "cli/secret_mask.h"

#include <optional>
#include <string_view>

namespace tessel::cli {

namespace {

constexpr std::string_view kProxyStart = "proxy=\"";
constexpr std::string_view kStorageStart = "\" storage=\"";
constexpr std::string_view kSeparator = ", ";

// Where the password field of `settings` starts in `config`, and its length.
std::optional<std::pair<std::size_t, std::size_t>> PasswordField(
    std::string_view config, const nimbo::control::ProxySettings& settings) {
  const std::string password = settings.password.value_or("");
  const std::string rest =
      std::string(kSeparator) + settings.domain.value_or("") + std::string(kStorageStart);
  for (std::string_view type : {"HTTP", "SOCKS5", ""}) {
    std::string prefix = std::string(kProxyStart) + std::string(type);
    for (const std::string& field :
         {settings.address.value_or(""), std::to_string(settings.port.value_or(0)),
          settings.user_name.value_or("")}) {
      prefix += std::string(kSeparator) + field;
    }
    prefix += kSeparator;
    if (config.substr(0, prefix.size()) != prefix) continue;
    // The module may hand the password on or leave the field empty (the
    // system proxy's password is the host's choice).
    for (std::string_view candidate : {std::string_view(password), std::string_view()}) {
      if (config.substr(prefix.size(), candidate.size()) == candidate &&
          config.substr(prefix.size() + candidate.size(), rest.size()) == rest) {
        return std::make_pair(prefix.size(), candidate.size());
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string MaskProxyPassword(const std::string& config,
                              const std::vector<nimbo::control::ProxySettings>& given) {
  bool any_password = false;
  bool empty_field = false;
  for (const nimbo::control::ProxySettings& settings : given) {
    if (settings.password.value_or("").empty()) continue;
    any_password = true;
    if (auto field = PasswordField(config, settings)) {
      if (field->second == 0) {
        empty_field = true;
        continue;
      }
      return config.substr(0, field->first) + kMask + config.substr(field->first + field->second);
    }
  }
  if (!any_password || empty_field) return config;
  if (config.rfind(std::string(kProxyStart) + std::string(kStorageStart), 0) == 0) {
    return config;  // an empty proxy
  }
  // The last storage setting: the proxy description may hold its opening.
  const std::size_t storage = config.rfind(kStorageStart);
  if (config.rfind(kProxyStart, 0) != 0 || storage == std::string::npos ||
      storage < kProxyStart.size()) {
    return kMask;
  }
  return std::string(kProxyStart) + kMask + config.substr(storage);
}

}  // namespace tessel::cli
