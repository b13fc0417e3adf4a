// Paths from and to UTF-8 texts, the same on every system (a plain
// std::string is the system's narrow code page on Windows).

#ifndef TESSEL_TOOLS_TESSEL_HOST_SYSTEM_UTF8_PATH_H_
#define TESSEL_TOOLS_TESSEL_HOST_SYSTEM_UTF8_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace tessel::cli {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_HOST_SYSTEM_UTF8_PATH_H_
