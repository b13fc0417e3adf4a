// Conversions between the platform's texts and file-system paths: UTF-8 on
// Linux, UTF-16 on Windows.

#ifndef TESSEL_PLATFORM_UTIL_NATIVE_PATH_H_
#define TESSEL_PLATFORM_UTIL_NATIVE_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace nimbo::internal {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::filesystem::path PathFromWide(std::wstring_view wide);
std::string PathToUtf8(const std::filesystem::path& path);
std::wstring PathToWide(const std::filesystem::path& path);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_NATIVE_PATH_H_
