/*
 * Checks how parsed JSON becomes the proxy settings and registrations the program works with, and
 * how secret strings are hidden in text. Each test hands a JSON text to fromJson and the value to
 * ReadProxy or ReadRegistrations, which return plain structures or throw InputError. ReadProxy
 * also gathers the passwords it meets into a list of strings, the form in which MaskSecrets takes
 * its secrets. The tests share no state and start no program.
 */
#include "host_inputs.h"

#include <gtest/gtest.h>

#include "secret_mask.h"
#include "tessel/json.h"

namespace tessel::cli {
namespace {

// A part that the JSON does not give stays unset, which differs from a part given as zero:
// {"type": 0} yields a type that is present and equal to 0.
TEST(ProxyInput, EachPartIsAServiceOfItsOwn) {
  ProxyInput none = ReadProxy(fromJson("{}"));
  EXPECT_FALSE(none.type);
  EXPECT_FALSE(none.settingService);
  EXPECT_FALSE(none.system);

  ProxyInput typeOnly = ReadProxy(fromJson(R"({"type": 0})"));
  ASSERT_TRUE(typeOnly.type);
  EXPECT_EQ(*typeOnly.type, 0);
  EXPECT_FALSE(typeOnly.settingService);

  // Settings without a mode are filed under mode 0, which the service reports.
  ProxyInput settingsOnly = ReadProxy(fromJson(R"({"settings": {"strProxy_Addr": "a"}})"));
  ASSERT_TRUE(settingsOnly.settingService);
  EXPECT_EQ(settingsOnly.settingService->mode, 0);
  // The entry is checked first, because at(0) below would throw if it were missing.
  ASSERT_EQ(settingsOnly.settingService->settingsByMode.count(0), 1u);
  EXPECT_EQ(settingsOnly.settingService->settingsByMode.at(0).address, "a");
  EXPECT_FALSE(settingsOnly.settingService->settingsByMode.at(0).port);

  ProxyInput modeOnly = ReadProxy(fromJson(R"({"mode": 5})"));
  ASSERT_TRUE(modeOnly.settingService);
  EXPECT_EQ(modeOnly.settingService->mode, 5);
  // A mode alone creates the service but files no settings, not even empty ones, under mode 5.
  EXPECT_TRUE(modeOnly.settingService->settingsByMode.empty());
}

// The settings are filed under the mode given beside them, 4 here, and 65535 is the largest port
// that 16 bits can hold.
TEST(ProxyInput, SystemProxyAndPasswords) {
  ProxyInput proxy = ReadProxy(fromJson(R"({"type": 1, "mode": 4,
      "settings": {"strProxy_Password": "one", "wProxy_Port": 65535},
      "system": {"type": 4, "strProxy_UserName": "u", "strProxy_Password": "two"}})"));
  EXPECT_EQ(proxy.settingService->settingsByMode.at(4).port, 65535);
  ASSERT_TRUE(proxy.system);
  EXPECT_EQ(proxy.system->type, 4);
  EXPECT_EQ(proxy.system->settings.userName, "u");
  // The order is part of the check: the password of the settings comes before that of the system
  // proxy.
  EXPECT_EQ(proxy.secrets, (std::vector<std::string>{"one", "two"}));
  // An empty password is no secret; a "type" belongs to the system part only.
  EXPECT_TRUE(ReadProxy(fromJson(R"({"settings": {"strProxy_Password": ""}})")).secrets.empty());
  EXPECT_THROW(ReadProxy(fromJson(R"({"settings": {"type": 4}})")), InputError);
}

// An entry without "handler" has one, an entry without "actions" has an empty list, and an empty
// group name is accepted as given.
TEST(Registrations, DefaultsAndLimits) {
  std::vector<Registration> list = ReadRegistrations(fromJson(R"([
      {"group": "", "appKey": "K"},
      {"group": "G", "appKey": "K", "des": "d", "actions": ["a", "b"], "handler": false}])"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].group, "");
  EXPECT_TRUE(list[0].handler);
  EXPECT_TRUE(list[0].actions.empty());
  EXPECT_EQ(list[1].actions, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(list[1].handler);

  // Exactly what fits the block with its closing zero byte is accepted.
  std::string fits = R"([{"group": ")" + std::string(63, 'g') +
                     R"(", "appKey": "K", "actions": [")" + std::string(15, 'a') + R"("]}])";
  // The longest texts tried are 63 letters for the group and 15 for an action, which take 64 and
  // 16 bytes with the zero byte.
  EXPECT_EQ(ReadRegistrations(fromJson(fits))[0].group.size(), 63u);
  EXPECT_NO_THROW(ReadRegistrations(fromJson("[]")));
  EXPECT_NO_THROW(ReadRegistrations(fromJson("{}")));  // an empty object is an empty list
}

// Entries 0 to 255 ask for a handler and entry 256 declines one, so all 257 are accepted. The
// entry added next leaves "handler" out, which means true, and at index 256 or later that is
// refused.
TEST(Registrations, OnlyTheFirstOnesCanHaveAHandler) {
  std::string many = "[";
  for (int i = 0; i < 257; ++i) {
    many += std::string(i ? "," : "") + R"({"group": "G", "appKey": "K", "handler": )" +
            (i == 256 ? "false" : "true") + "}";
  }
  // `many` itself is kept without its closing bracket, so that one more entry can be appended
  // below.
  EXPECT_EQ(ReadRegistrations(fromJson(many + "]")).size(), 257u);
  many += R"(, {"group": "G", "appKey": "K"}])";
  EXPECT_THROW(ReadRegistrations(fromJson(many)), InputError);
}

struct MaskCase {
  std::string text;
  std::vector<std::string> secrets;
  std::string shown;
};

// Matches that overlap or touch merge before they are masked. In "abcd", "abc" covers the first
// three letters and "bc" lies within them, so one mask and "d" remain; in "xaby", "a" and "b" are
// neighbours and share a mask. An empty secret matches nothing, and a secret equal to the mask
// leaves the text as it was.
TEST(SecretMask, EveryOccurrenceBecomesOneMask) {
  for (const MaskCase& c : {
           MaskCase{"a, pw, b", {"pw"}, "a, ***, b"},
           MaskCase{"pwpw x pw", {"pw"}, "*** x ***"},
           MaskCase{"abcd", {"bc", "abc"}, "***d"},  // overlapping secrets
           MaskCase{"xaby", {"a", "b"}, "x***y"},    // adjacent secrets
           MaskCase{"p***q", {"***"}, "p***q"},
           MaskCase{"keep", {""}, "keep"},
           MaskCase{"", {"pw"}, ""},
       }) {
    EXPECT_EQ(MaskSecrets(c.text, c.secrets), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace tessel::cli
