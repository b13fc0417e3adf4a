/*
 * Builds an app's package path and judges names by their characters and segments. The building
 * takes any name as it is, so AppNameRefusal has to be asked beforehand.
 */
#include "lookup/package_path.h"

namespace tessel::internal {

namespace {

constexpr std::string_view kPackagePrefix = "platformmisc:NimboApp/";
constexpr std::string_view kPackageSuffix = ".app";

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

std::string MakeAppPackagePath(std::string_view app_name) {
  std::string path;
  path.reserve(kPackagePrefix.size() + app_name.size() + kPackageSuffix.size());
  path.append(kPackagePrefix).append(app_name).append(kPackageSuffix);
  return path;
}

std::string_view AppNameRefusal(std::string_view app_name) {
  if (app_name.find('\0') != std::string_view::npos) return "holds a NUL character";
  if (app_name.find(':') != std::string_view::npos) return "holds a ':'";
  if (!app_name.empty() && app_name.front() == '/') return "starts with '/'";
  if (!app_name.empty() && app_name.front() == '\\') return "starts with '\\'";
  size_t start = 0;
  // With <=, the segment after a trailing separator is looked at too. Only a whole segment counts:
  // "a/.." is refused at start = 2, while "a..b" passes.
  while (start <= app_name.size()) {
    size_t end = start;
    while (end < app_name.size() && !IsSeparator(app_name[end])) ++end;
    if (app_name.substr(start, end - start) == "..") return "has a \"..\" segment";
    start = end + 1;
  }
  // An empty name gets here as well, so it is not refused.
  return {};
}

bool IsSafeAppName(std::string_view app_name) {
  return AppNameRefusal(app_name).empty();
}

}  // namespace tessel::internal
