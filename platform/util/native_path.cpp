/*
 * Converts between file-system paths and UTF-8 or wide texts, choosing by platform the form that
 * the path type stores natively.
 */
#include "util/native_path.h"

#include "codec/utf.h"

namespace nimbo::internal {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // The char8_t string marks the bytes as UTF-8; a plain char string would be read in the system
  // code page on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path PathFromWide(std::wstring_view wide) {
#if defined(_WIN32)
  return std::filesystem::path(std::wstring(wide));
#else
  return std::filesystem::path(WideToUtf8(wide));
#endif
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::wstring PathToWide(const std::filesystem::path& path) {
#if defined(_WIN32)
  return path.wstring();
#else
  return Utf8ToWide(path.native());
#endif
}

}  // namespace nimbo::internal
