#include "cli/host_inputs.h"

#include <gtest/gtest.h>

#include "cli/secret_mask.h"
#include "tessel/json.h"

#include <utility>

namespace tessel::cli {
namespace {

// A part missing from the JSON must stay unset instead of getting a default, so that a test of
// each optional tells whether the user gave it.
TEST(ProxyInput, EachPartIsAServiceOfItsOwn) {
  ProxyInput none = ReadProxy(fromJson("{}"));
  EXPECT_FALSE(none.type);
  EXPECT_FALSE(none.setting_service);
  EXPECT_FALSE(none.system);

  ProxyInput type_only = ReadProxy(fromJson(R"({"type": 0})"));
  ASSERT_TRUE(type_only.type);
  // Zero is a given value here: the optional is set and holds 0, unlike the empty object above.
  EXPECT_EQ(*type_only.type, 0);
  EXPECT_FALSE(type_only.setting_service);

  // Settings without a mode are filed under mode 0, which the service reports.
  ProxyInput settings_only = ReadProxy(fromJson(R"({"settings": {"strProxy_Addr": "a"}})"));
  ASSERT_TRUE(settings_only.setting_service);
  EXPECT_EQ(settings_only.setting_service->mode, 0);
  ASSERT_EQ(settings_only.setting_service->settings_by_mode.count(0), 1u);
  EXPECT_EQ(settings_only.setting_service->settings_by_mode.at(0).address, "a");
  EXPECT_FALSE(settings_only.setting_service->settings_by_mode.at(0).port);

  ProxyInput mode_only = ReadProxy(fromJson(R"({"mode": 5})"));
  ASSERT_TRUE(mode_only.setting_service);
  EXPECT_EQ(mode_only.setting_service->mode, 5);
  // A mode alone sets up the service but files no settings, so a lookup under mode 5 would find
  // nothing.
  EXPECT_TRUE(mode_only.setting_service->settings_by_mode.empty());
}

TEST(ProxyInput, SystemProxyAndPasswords) {
  ProxyInput proxy = ReadProxy(fromJson(R"({"type": 1, "mode": 4,
      "settings": {"strProxy_Password": "one", "wProxy_Port": 65535},
      "system": {"type": 4, "strProxy_UserName": "u", "strProxy_Password": "two"}})"));
  // 65535 is the largest value a 16-bit port can hold. The settings are filed under the mode given
  // beside them, here 4.
  EXPECT_EQ(proxy.setting_service->settings_by_mode.at(4).port, 65535);
  ASSERT_TRUE(proxy.system);
  EXPECT_EQ(proxy.system->type, 4);
  EXPECT_EQ(proxy.system->settings.user_name, "u");
  // Both parts land in one list, the settings of the mode first and those of the system second.
  // The two different passwords show that neither is dropped and that the order holds.
  ASSERT_EQ(proxy.all_settings.size(), 2u);
  EXPECT_EQ(proxy.all_settings[0].password, "one");
  EXPECT_EQ(proxy.all_settings[1].password, "two");
  // A "type" belongs to the system part only.
  EXPECT_THROW(ReadProxy(fromJson(R"({"settings": {"type": 4}})")), InputError);
}

TEST(Registrations, DefaultsAndLimits) {
  std::vector<Registration> list = ReadRegistrations(fromJson(R"([
      {"group": "", "appKey": "K"},
      {"group": "G", "appKey": "K", "des": "d", "actions": ["a", "b"], "handler": false}])"));
  ASSERT_EQ(list.size(), 2u);
  // An empty group is accepted and kept as it is. The first entry also leaves out "handler" and
  // "actions", which default to true and to an empty list.
  EXPECT_EQ(list[0].group, "");
  EXPECT_TRUE(list[0].handler);
  EXPECT_TRUE(list[0].actions.empty());
  EXPECT_EQ(list[1].actions, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(list[1].handler);

  // Exactly what fits the block with its closing zero byte is accepted.
  std::string fits = R"([{"group": ")" + std::string(63, 'g') +
                     R"(", "appKey": "K", "actions": [")" + std::string(15, 'a') + R"("]}])";
  // With the closing zero byte, 63 letters of group take 64 bytes and 15 letters of action take
  // 16.
  EXPECT_EQ(ReadRegistrations(fromJson(fits))[0].group.size(), 63u);
  EXPECT_NO_THROW(ReadRegistrations(fromJson("[]")));
  EXPECT_NO_THROW(ReadRegistrations(fromJson("{}")));  // an empty object is an empty list
}

// Entries 0 to 255 have a handler and entry 256 has none, so the list of 257 is accepted. The
// entry added afterwards leaves out "handler", which defaults to true, and the whole list is
// refused.
TEST(Registrations, OnlyTheFirstOnesCanHaveAHandler) {
  std::string many = "[";
  for (int i = 0; i < 257; ++i) {
    many += std::string(i ? "," : "") + R"({"group": "G", "appKey": "K", "handler": )" +
            (i == 256 ? "false" : "true") + "}";
  }
  // The closing bracket is added to a temporary copy, so the list in the variable stays open and
  // can be extended below.
  EXPECT_EQ(ReadRegistrations(fromJson(many + "]")).size(), 257u);
  many += R"(, {"group": "G", "appKey": "K"}])";
  EXPECT_THROW(ReadRegistrations(fromJson(many)), InputError);
}

// The values are passed on by position, in the order in which the descriptions below list them
// after the proxy type: address, port, user, password, domain.
nimbo::control::ProxySettings Settings(std::string address, uint16_t port, std::string user,
                                       std::string password, std::string domain) {
  return {std::move(address), port, std::move(user), std::move(password), std::move(domain)};
}

// Puts the description between the quotes of the proxy setting and follows it with a storage
// setting, so the tests also show that the text around the description survives.
std::string Config(const std::string& description) {
  return "proxy=\"" + description + "\" storage=\"/data/NimboApp/\"";
}

// Only the password field changes, whatever the password holds.
TEST(SecretMask, MasksThePasswordFieldByItsPlace) {
  struct Case {
    const char* name;
    nimbo::control::ProxySettings settings;
    std::string description;  // as the render service received it
    std::string shown;
  };
  const std::string long_password(64, 'p');
  // The password must be found by its place among the fields, not by searching for its text. In
  // "equal_to_address" the value "pw" stands both as address and as password, and only the second
  // becomes "***"; replacing each match would also spoil the address. The stars are three for one
  // letter as for sixty-four, so the length stays hidden. Where the description carries an empty
  // password field, nothing is masked, even if the settings hold a password.
  for (const Case& c : {
           Case{"one_letter", Settings("proxy.example", 80, "ann", "e", "CORP"),
                "HTTP, proxy.example, 80, ann, e, CORP", "HTTP, proxy.example, 80, ann, ***, CORP"},
           Case{"two_letters", Settings("a", 1, "u", "TP", "d"), "HTTP, a, 1, u, TP, d",
                "HTTP, a, 1, u, ***, d"},
           Case{"sixty_four", Settings("a", 1, "u", long_password, ""),
                "SOCKS5, a, 1, u, " + long_password + ", ", "SOCKS5, a, 1, u, ***, "},
           Case{"equal_to_user", Settings("a", 1, "ann", "ann", "ann"), ", a, 1, ann, ann, ann",
                ", a, 1, ann, ***, ann"},
           Case{"equal_to_address", Settings("pw", 0, "", "pw", ""), "HTTP, pw, 0, , pw, ",
                "HTTP, pw, 0, , ***, "},
           Case{"holds_the_separators", Settings("a", 1, "u", ", x\" storage=\"", "d"),
                "HTTP, a, 1, u, , x\" storage=\", d", "HTTP, a, 1, u, ***, d"},
           Case{"port", Settings("a", 8080, "u", "8080", "d"), "HTTP, a, 8080, u, 8080, d",
                "HTTP, a, 8080, u, ***, d"},
           Case{"not_handed_on", Settings("a", 1, "u", "pw", "d"), "HTTP, a, 1, u, , d",
                "HTTP, a, 1, u, , d"},
           Case{"empty_password", Settings("a", 1, "u", "", "d"), "HTTP, a, 1, u, , d",
                "HTTP, a, 1, u, , d"},
           Case{"no_proxy", Settings("a", 1, "u", "pw", "d"), "", ""},
           // A text of another shape: the whole description goes.
           Case{"unknown_shape", Settings("a", 1, "u", "pw", "d"), "HTTP; a; pw", "***"},
           // Up to the last storage setting, so that a password holding one
           // goes whole.
           Case{"unknown_shape_password_holds_storage",
                Settings("a", 1, "u", "p\" storage=\"secret", "d"),
                "HTTP, elsewhere, 1, u, p\" storage=\"secret, d", "***"},
       }) {
    // The whole text is compared, so even the fallback to "***" must leave the real storage
    // setting after it.
    EXPECT_EQ(MaskProxyPassword(Config(c.description), {c.settings}), Config(c.shown)) << c.name;
  }
}

// Both settings are handed over each time, and the address, port and user in the text decide which
// of them applies. The two calls keep the same list order, so one match comes from the second
// place and one from the first.
TEST(SecretMask, FindsTheSettingsThatApplied) {
  const auto mode_settings = Settings("m", 1, "mu", "mode-pw", "");
  const auto system_settings = Settings("s", 2, "su", "system-pw", "");
  EXPECT_EQ(
      MaskProxyPassword(Config("HTTP, s, 2, su, system-pw, "), {mode_settings, system_settings}),
      Config("HTTP, s, 2, su, ***, "));
  EXPECT_EQ(
      MaskProxyPassword(Config("HTTP, m, 1, mu, mode-pw, "), {mode_settings, system_settings}),
      Config("HTTP, m, 1, mu, ***, "));
  // Without a proxy setting in the text there is no part to confine the mask to, so the whole text
  // is replaced.
  EXPECT_EQ(MaskProxyPassword("another text", {mode_settings}), "***");
}

}  // namespace
}  // namespace tessel::cli
