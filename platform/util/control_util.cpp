// The utility library's part of the control interface.

#include <utility>

#include "nimbo_control/control.h"
#include "util/alias_folders.h"
#include "util/config_file_record.h"
#include "util/file_activity.h"
#include "util/proxy_config.h"
#include "util/ref_counted.h"
#include "util/string_tables.h"

namespace nimbo::control {

// False for an unknown alias; an empty folder unsets a known one.
bool SetAliasFolder(const std::string& alias, const std::string& folder) {
  return internal::SetAliasFolder(alias, folder);
}

std::string AliasFolder(const std::string& alias) {
  return internal::AliasFolderUtf8(alias);
}

StringTables DefaultStringTables() {
  return internal::DefaultTables();
}

// Replaces the whole set of tables, whereas SetString addresses one text by table and identifier.
void SetStringTables(StringTables tables) {
  internal::ReplaceTables(std::move(tables));
}

void SetString(const std::string& table, const std::string& id, const std::string& text) {
  internal::SetTableString(table, id, text);
}

// Service objects already handed out hold their own copy of the type, so only later lookups can
// see the change.
void SetProxyTypeService(std::optional<std::uint8_t> type) {
  internal::SetProxyTypeService(type);
}

void SetProxySettingService(std::optional<ProxySettingService> service) {
  internal::SetProxySettingService(std::move(service));
}

void SetSystemProxy(std::optional<SystemProxy> proxy) {
  internal::SetSystemProxy(std::move(proxy));
}

std::vector<FileActivity> FileActivities() {
  return internal::FileActivityLog();
}

// A momentary value: other threads may create or release objects right after it is read.
std::size_t LiveObjectCount() {
  return internal::LiveObjects().load();
}

// Each part is reset in its own step, so a concurrent reader can see some parts reset and others
// not. String tables return to their defaults rather than to nothing. The live object count is
// left alone, as callers may still hold references.
void ResetUtil() {
  internal::ResetAliasFolders();
  internal::ReplaceTables(internal::DefaultTables());
  internal::ResetProxyConfig();
  internal::ResetFileActivity();
  internal::ResetConfigRecord();
}

}  // namespace nimbo::control
