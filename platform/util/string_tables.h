// The localized string tables behind ZyLoadString, as the host set them.

#ifndef TESSEL_PLATFORM_UTIL_STRING_TABLES_H_
#define TESSEL_PLATFORM_UTIL_STRING_TABLES_H_

#include <optional>
#include <string>

#include "nimbo_control/control.h"

namespace nimbo::internal {

control::StringTables DefaultTables();
std::optional<std::string> LookUpString(const std::string& table, const std::string& id);
void ReplaceTables(control::StringTables tables);
void SetTableString(const std::string& table, const std::string& id, const std::string& text);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_STRING_TABLES_H_
