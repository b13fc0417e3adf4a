// The package path under which the host finds an app that no code handler
// serves.

#ifndef TESSEL_LOOKUP_PACKAGE_PATH_H_
#define TESSEL_LOOKUP_PACKAGE_PATH_H_

#include <string>
#include <string_view>

namespace tessel {

// "platformmisc:NimboApp/" + name + ".app", the name unchanged.
std::string MakeAppPackagePath(std::string_view app_name);

// False for a name that could make the package path leave the apps' folder:
// one holding a NUL byte or a ':', one with a ".." segment (between '/' or
// '\' separators), or one that begins with '/' or '\'.
bool IsSafeAppName(std::string_view app_name);

}  // namespace tessel

#endif  // TESSEL_LOOKUP_PACKAGE_PATH_H_
