// Masking of secrets in texts that tessel shows.

#ifndef TESSEL_TOOLS_TESSEL_SECRET_MASK_H_
#define TESSEL_TOOLS_TESSEL_SECRET_MASK_H_

#include <string>
#include <vector>

namespace tessel::cli {

inline constexpr const char* kMask = "***";

// Every run of bytes covered by occurrences of the non-empty secrets becomes
// one kMask. A secret that happens to occur elsewhere in the text is masked
// there too: showing less is the safe side.
std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_SECRET_MASK_H_
