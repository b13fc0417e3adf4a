#include "cli/host_inputs.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>

#include "cli/call_recorder.h"
#include "data/json_writer.h"
#include "data/utf8.h"
#include "did_you_mean/did_you_mean.h"
#include "tessel/tessel.h"

namespace tessel::cli {

namespace {

std::string KindOf(const DataValue& v) {
  switch (v.type()) {
    case DataType::null:
      return "null";
    case DataType::boolean:
      return "a boolean";
    case DataType::integer:
      return "an integer";
    case DataType::number:
      return "a number with a fraction or exponent";
    case DataType::string:
      return "a string";
    case DataType::array:
      return v.keyCount() > 0 ? "an object" : "an array";
  }
  return "a value";
}

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
  throw InputError(where + ": " + problem);
}

// An object reads as an array value with members only; {} as an empty one.
void RequireObject(const DataValue& v, const std::string& where) {
  if (!v.isArray() || v.size() > 0) Fail(where, "expected an object, found " + KindOf(v));
}

void RequireList(const DataValue& v, const std::string& where) {
  if (!v.isArray() || v.keyCount() > 0) Fail(where, "expected an array, found " + KindOf(v));
}

template <std::size_t N>
void RequireKnownMembers(const DataValue& v, const std::array<std::string_view, N>& known,
                         const std::string& where) {
  for (auto it = v.membersBegin(); it != v.membersEnd(); ++it) {
    const std::string name = it->first.str();
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    std::string quoted;
    internal::AppendJsonString(quoted, name);
    std::optional<std::string_view> closest =
        ClosestName(name, std::span<const std::string_view>(known));
    Fail(where, "unknown member " + quoted + DidYouMean(closest));
  }
}

// For the proxy file: an unknown member is named by its place among the
// members, never by its name, which may be a secret typed in the wrong place.
void RequireKnownSecretMembers(const DataValue& v, std::span<const std::string_view> known,
                               const std::string& where) {
  int position = 0;
  for (auto it = v.membersBegin(); it != v.membersEnd(); ++it) {
    ++position;
    if (std::find(known.begin(), known.end(), it->first) != known.end()) continue;
    std::string names;
    for (std::string_view name : known)
      names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    std::optional<std::string_view> closest = ClosestName(it->first, known);
    Fail(where, "member " + std::to_string(position) + " (in key order) is none of " + names +
                    DidYouMean(closest));
  }
}

std::string Text(const DataValue& v, const std::string& where, std::size_t max_bytes) {
  if (v.type() != DataType::string) Fail(where, "expected a string, found " + KindOf(v));
  std::string_view text = v.stringValue();
  if (text.find('\0') != std::string_view::npos) Fail(where, "holds a zero byte");
  if (text.size() > max_bytes) {
    Fail(where, "longer than " + std::to_string(max_bytes) + " bytes");
  }
  return std::string(text);
}

std::string Utf8Text(const DataValue& v, const std::string& where) {
  std::string text = Text(v, where, std::numeric_limits<std::size_t>::max());
  if (!internal::IsValidUtf8(text)) Fail(where, "is not UTF-8 text");
  return text;
}

// The value itself is not shown: this reads the proxy file.
int64_t Whole(const DataValue& v, const std::string& where, int64_t max) {
  if (v.type() != DataType::integer || v.intValue() < 0 || v.intValue() > max) {
    Fail(where, "expected a whole number from 0 to " + std::to_string(max) + ", found " +
                    (v.type() == DataType::integer ? "one out of that range" : KindOf(v)));
  }
  return v.intValue();
}

// Field sizes of the registration block, less the closing zero byte.
constexpr std::size_t kMaxGroup = sizeof(AppRegisterInfo::group) - 1;
constexpr std::size_t kMaxAppKey = sizeof(AppRegisterInfo::appKey) - 1;
constexpr std::size_t kMaxDes = sizeof(AppRegisterInfo::des) - 1;
constexpr std::size_t kMaxAction = sizeof(AppRegisterInfo::actions[0]) - 1;
constexpr std::size_t kMaxActions =
    sizeof(AppRegisterInfo::actions) / sizeof(AppRegisterInfo::actions[0]);

Registration ReadRegistration(const DataValue& v, const std::string& where) {
  RequireObject(v, where);
  static constexpr std::array<std::string_view, 5> kKnown = {"group", "appKey", "des", "actions",
                                                             "handler"};
  RequireKnownMembers(v, kKnown, where);
  Registration r;
  for (const char* required : {"group", "appKey"}) {
    if (v.find(required) == nullptr) Fail(where, std::string("\"") + required + "\" is missing");
  }
  r.group = Text(*v.find("group"), where + ": \"group\"", kMaxGroup);
  r.app_key = Text(*v.find("appKey"), where + ": \"appKey\"", kMaxAppKey);
  if (const DataValue* des = v.find("des")) r.des = Text(*des, where + ": \"des\"", kMaxDes);
  if (const DataValue* actions = v.find("actions")) {
    RequireList(*actions, where + ": \"actions\"");
    if (static_cast<std::size_t>(actions->size()) > kMaxActions) {
      Fail(where + ": \"actions\"", "more than " + std::to_string(kMaxActions) + " actions");
    }
    for (int32_t i = 0; i < actions->size(); ++i) {
      r.actions.push_back(Text(*actions->element(static_cast<uint32_t>(i)),
                               where + ": action " + std::to_string(i + 1), kMaxAction));
    }
  }
  if (const DataValue* handler = v.find("handler")) {
    if (handler->type() != DataType::boolean) {
      Fail(where + ": \"handler\"", "expected true or false, found " + KindOf(*handler));
    }
    r.handler = handler->boolValue();
  }
  return r;
}

nimbo::control::ProxySettings ReadSettings(const DataValue& v, const std::string& where,
                                           bool with_type, std::optional<uint8_t>& type,
                                           std::vector<nimbo::control::ProxySettings>& all) {
  RequireObject(v, where);
  static constexpr std::array<std::string_view, 6> kKnown = {
      "strProxy_Addr",     "wProxy_Port",     "strProxy_UserName",
      "strProxy_Password", "strProxy_Domain", "type"};
  RequireKnownSecretMembers(v, std::span<const std::string_view>(kKnown.data(), with_type ? 6 : 5),
                            where);
  nimbo::control::ProxySettings s;
  auto text = [&](const char* key) -> std::optional<std::string> {
    const DataValue* m = v.find(key);
    if (m == nullptr) return std::nullopt;
    return Utf8Text(*m, where + ": \"" + key + "\"");
  };
  s.address = text("strProxy_Addr");
  s.user_name = text("strProxy_UserName");
  s.password = text("strProxy_Password");
  s.domain = text("strProxy_Domain");
  if (const DataValue* port = v.find("wProxy_Port")) {
    s.port = static_cast<uint16_t>(Whole(*port, where + ": \"wProxy_Port\"", 65535));
  }
  if (with_type) {
    if (const DataValue* t = v.find("type")) {
      type = static_cast<uint8_t>(Whole(*t, where + ": \"type\"", 255));
    }
  }
  all.push_back(s);
  return s;
}

}  // namespace

std::vector<Registration> ReadRegistrations(const DataValue& input) {
  RequireList(input, "registrations");
  std::vector<Registration> registrations;
  for (int32_t i = 0; i < input.size(); ++i) {
    std::string where = "registration " + std::to_string(i + 1);
    registrations.push_back(ReadRegistration(*input.element(static_cast<uint32_t>(i)), where));
    // Handlers are told apart by address: registration i gets handler function i.
    if (registrations.back().handler && static_cast<std::size_t>(i) >= kMaxDemoHandlers) {
      Fail(where, "only the first " + std::to_string(kMaxDemoHandlers) +
                      " registrations can have a handler");
    }
  }
  return registrations;
}

ProxyInput ReadProxy(const DataValue& input) {
  RequireObject(input, "proxy");
  static constexpr std::array<std::string_view, 4> kKnown = {"type", "mode", "settings", "system"};
  RequireKnownSecretMembers(input, kKnown, "proxy");
  ProxyInput proxy;
  if (const DataValue* type = input.find("type")) {
    proxy.type = static_cast<uint8_t>(Whole(*type, "proxy: \"type\"", 255));
  }
  const DataValue* mode = input.find("mode");
  const DataValue* settings = input.find("settings");
  if (mode != nullptr || settings != nullptr) {
    nimbo::control::ProxySettingService service;
    if (mode != nullptr) service.mode = static_cast<uint8_t>(Whole(*mode, "proxy: \"mode\"", 255));
    if (settings != nullptr) {
      std::optional<uint8_t> unused;
      service.settings_by_mode[service.mode] =
          ReadSettings(*settings, "proxy: \"settings\"", false, unused, proxy.all_settings);
    }
    proxy.setting_service = std::move(service);
  }
  if (const DataValue* system = input.find("system")) {
    nimbo::control::SystemProxy system_proxy;
    std::optional<uint8_t> type;
    system_proxy.settings =
        ReadSettings(*system, "proxy: \"system\"", true, type, proxy.all_settings);
    system_proxy.type = type.value_or(0);
    proxy.system = std::move(system_proxy);
  }
  return proxy;
}

nimbo::control::StringTables ReadStringTables(const DataValue& input) {
  RequireObject(input, "strings");
  nimbo::control::StringTables tables;
  for (auto table = input.membersBegin(); table != input.membersEnd(); ++table) {
    std::string where = "strings: table \"" + table->first.str() + "\"";
    RequireObject(table->second, where);
    auto& texts = tables[table->first.str()];
    for (auto entry = table->second.membersBegin(); entry != table->second.membersEnd(); ++entry) {
      texts[entry->first.str()] = Text(entry->second, where + ": \"" + entry->first.str() + "\"",
                                       std::numeric_limits<std::size_t>::max());
    }
  }
  return tables;
}

}  // namespace tessel::cli
