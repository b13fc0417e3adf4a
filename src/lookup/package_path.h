// The package path under which the host finds an app that no code handler
// serves.

#ifndef TESSEL_SRC_LOOKUP_PACKAGE_PATH_H_
#define TESSEL_SRC_LOOKUP_PACKAGE_PATH_H_

#include <string>
#include <string_view>

namespace tessel::internal {

// "platformmisc:NimboApp/" + name + ".app", the name unchanged.
std::string MakeAppPackagePath(std::string_view app_name);

// Why a request naming this app is refused, in a few words ("holds a ':'"),
// or empty when it is not: a name that could make the package path leave
// the apps' folder, one holding a NUL byte or a ':', one with a ".." segment
// (between '/' or '\' separators), or one that begins with '/' or '\'.
std::string_view AppNameRefusal(std::string_view app_name);

// AppNameRefusal(app_name) is empty.
bool IsSafeAppName(std::string_view app_name);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_PACKAGE_PATH_H_
