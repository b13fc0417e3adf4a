#include "secret_mask.h"

#include <algorithm>
#include <string_view>

namespace tessel::cli {

std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets) {
  // Every byte of every occurrence is marked first, so that overlapping
  // secrets are masked whole whatever their order.
  std::vector<bool> masked(text.size(), false);
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + 1)) {
      std::fill(masked.begin() + static_cast<std::ptrdiff_t>(at),
                masked.begin() + static_cast<std::ptrdiff_t>(at + secret.size()), true);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!masked[i]) {
      out += text[i];
    } else if (i == 0 || !masked[i - 1]) {
      out += kMask;
    }
  }
  return out;
}

}  // namespace tessel::cli
