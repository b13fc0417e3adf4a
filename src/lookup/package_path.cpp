#include "lookup/package_path.h"

namespace tessel {

namespace {

constexpr std::string_view kPackagePrefix = "platformmisc:NimboApp/";
constexpr std::string_view kPackageSuffix = ".app";

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

std::string MakeAppPackagePath(std::string_view appName) {
  std::string path;
  path.reserve(kPackagePrefix.size() + appName.size() + kPackageSuffix.size());
  path.append(kPackagePrefix).append(appName).append(kPackageSuffix);
  return path;
}

bool IsSafeAppName(std::string_view appName) {
  if (appName.find('\0') != std::string_view::npos) return false;
  if (appName.find(':') != std::string_view::npos) return false;
  if (!appName.empty() && IsSeparator(appName.front())) return false;
  size_t start = 0;
  while (start <= appName.size()) {
    size_t end = start;
    while (end < appName.size() && !IsSeparator(appName[end])) ++end;
    if (appName.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace tessel
