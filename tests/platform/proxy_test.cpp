// The proxy services on the platform core and the system proxy, answering
// what the host set.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nimbo/zy_core.h"
#include "nimbo/zy_network.h"
#include "nimbo/zy_proxy_service.h"
#include "platform_test_support.h"

namespace {

using nimbo::control::ProxySettings;
using nimbo::control::ProxySettingService;
using nimbo::control::SystemProxy;
using platform_test::Ref;
using platform_test::Wide;

// Sets proxy data through nimbo::control and reads it back the way a module would, through
// services looked up on the core and through Util::Network. LookUp fetches a service into a Ref,
// and Text reads one string setting or shows that it is absent. An absent service, a service that
// reports zero and a missing setting are three different outcomes, and the tests keep them apart.
// Since a service keeps the values it was found with, the host's data has to be set before the
// lookup.
class Proxy : public platform_test::PlatformTest {
 protected:
  // Looks a service up the way a module does: core, lookup, core released.
  template <class Service>
  static void LookUp(const ZyGuid& id, Ref<Service>& service) {
    // Released when LookUp returns, so the service has to work without the caller holding the
    // core.
    Ref<IZyCore> core;
    // ASSERT macros need a function returning void, which is why the service comes back through a
    // parameter; a failure leaves only LookUp, not the calling test.
    ASSERT_EQ(Util::Core::GetPlatformCore(core.Out()), ZY_OK);
    ASSERT_TRUE(core);
    // The result is not checked because an absent service is a valid outcome; callers test the Ref
    // instead.
    core->QueryService(id, service.OutVoid());
  }

  static std::wstring Text(IZyDataRead* settings, const char* key) {
    // GetZyDataStr leaves the text alone when the key is missing, so this marker survives and
    // differs from a setting that is empty.
    CZyStringW text(L"<absent>");
    Util::Data::GetZyDataStr(settings, key, text);
    return Wide(text);
  }
};

TEST_F(Proxy, NothingSetMeansBothServicesAreAbsent) {
  Ref<IZyProxyTypeService> type_service;
  LookUp(SID_ZyProxyTypeService, type_service);
  EXPECT_FALSE(type_service);
  Ref<IZyProxySettingService> setting_service;
  LookUp(SID_ZyProxySettingService, setting_service);
  EXPECT_FALSE(setting_service);

  Ref<IZyCore> core;
  Util::Core::GetPlatformCore(core.Out());
  void* unknown = nullptr;
  // An identifier that belongs to neither service gives ZY_E_NOTFOUND and a null pointer.
  const ZyGuid other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(core->QueryService(other, &unknown), ZY_E_NOTFOUND);
  EXPECT_EQ(unknown, nullptr);
}

TEST_F(Proxy, TheTypeServiceReportsTheTypeSetIncludingZero) {
  // Zero is a type like the others; only std::nullopt, set after the loop, takes the service away.
  for (std::uint8_t type : {0, 1, 4, 3}) {
    nimbo::control::SetProxyTypeService(type);
    // A new Ref each round: Out and OutVoid expose the pointer without releasing what it holds, so
    // reusing one would lose a reference.
    Ref<IZyProxyTypeService> service;
    LookUp(SID_ZyProxyTypeService, service);
    ASSERT_TRUE(service) << int{type};
    // None of the types tested, so an output left unwritten would show, above all for type 0.
    std::uint8_t reported = 0xEE;
    EXPECT_EQ(service->GetProxyType(&reported, nullptr, nullptr), ZY_OK);
    EXPECT_EQ(reported, type);
  }
  nimbo::control::SetProxyTypeService(std::nullopt);
  Ref<IZyProxyTypeService> service;
  LookUp(SID_ZyProxyTypeService, service);
  EXPECT_FALSE(service);
}

TEST_F(Proxy, TheSettingServiceReportsItsModeAndTheSettingsOfEachMode) {
  ProxySettingService config;
  config.mode = 4;
  // The three empty optionals become missing keys and not empty texts, as the "<absent>" checks
  // below show.
  config.settings_by_mode[4] = ProxySettings{"A", 80, std::nullopt, std::nullopt, std::nullopt};
  config.settings_by_mode[1] = ProxySettings{"socks.example", 1080, "user", "p\xC3\xA4ss", "CORP"};
  nimbo::control::SetProxySettingService(config);

  Ref<IZyProxySettingService> service;
  LookUp(SID_ZyProxySettingService, service);
  ASSERT_TRUE(service);
  std::uint8_t mode = 0;
  EXPECT_EQ(service->GetProxyMode(&mode), ZY_OK);
  EXPECT_EQ(mode, 4);

  Ref<IZyDataRead> http;
  ASSERT_EQ(service->GetProxySetting(4, http.Out()), ZY_OK);
  EXPECT_EQ(Text(http.get(), "strProxy_Addr"), L"A");
  EXPECT_EQ(Text(http.get(), "strProxy_UserName"), L"<absent>");
  EXPECT_EQ(Text(http.get(), "strProxy_Password"), L"<absent>");
  EXPECT_EQ(Text(http.get(), "strProxy_Domain"), L"<absent>");
  std::uint16_t port = 0;
  EXPECT_EQ(http->GetWord("wProxy_Port", &port), ZY_OK);
  EXPECT_EQ(port, 80);

  // The service reports mode 4, yet the settings stored for mode 1 can be read as well.
  Ref<IZyDataRead> socks;
  ASSERT_EQ(service->GetProxySetting(1, socks.Out()), ZY_OK);
  EXPECT_EQ(Text(socks.get(), "strProxy_Addr"), L"socks.example");
  EXPECT_EQ(Text(socks.get(), "strProxy_UserName"), L"user");
  EXPECT_EQ(Text(socks.get(), "strProxy_Password"), L"p\u00E4ss");
  EXPECT_EQ(Text(socks.get(), "strProxy_Domain"), L"CORP");

  IZyDataRead* none = nullptr;
  // No settings were stored for mode 5, so the call fails and the pointer stays null.
  EXPECT_EQ(service->GetProxySetting(5, &none), ZY_E_NOTFOUND);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Proxy, AServiceKeepsWhatItWasFoundWith) {
  nimbo::control::SetProxyTypeService(4);
  Ref<IZyProxyTypeService> service;
  LookUp(SID_ZyProxyTypeService, service);
  // Changed after the lookup: the service already held still answers 4, and only a new lookup
  // could see 1.
  nimbo::control::SetProxyTypeService(1);
  std::uint8_t type = 0;
  service->GetProxyType(&type, nullptr, nullptr);
  EXPECT_EQ(type, 4);
}

TEST_F(Proxy, TheSystemProxyFillsADataObjectAndReportsItsType) {
  SystemProxy system;
  system.type = 1;
  system.settings = ProxySettings{"sys.example", 3128, "sysuser", "syspass", "SYS"};
  nimbo::control::SetSystemProxy(system);

  Ref<IZyData> data;
  ASSERT_EQ(Util::Data::CreateZyData(data.Out()), ZY_OK);
  // Starts at a value other than the one set, so that the change to 1 is visible.
  std::uint8_t type = 4;
  EXPECT_NE(Util::Network::GetIEProxySetting(data.get(), type), 0);
  EXPECT_EQ(type, 1);
  Ref<IZyDataRead> read;
  // The object is filled through IZyData and read through IZyDataRead, two interfaces of the same
  // object.
  ASSERT_EQ(data->QueryInterface(IID_IZyDataRead, read.OutVoid()), ZY_OK);
  EXPECT_EQ(Text(read.get(), "strProxy_Addr"), L"sys.example");
  EXPECT_EQ(Text(read.get(), "strProxy_Domain"), L"SYS");
  // Credentials come only through GetIEProxyUserName.
  EXPECT_EQ(Text(read.get(), "strProxy_UserName"), L"<absent>");
  EXPECT_EQ(Text(read.get(), "strProxy_Password"), L"<absent>");
  std::uint16_t port = 0;
  read->GetWord("wProxy_Port", &port);
  EXPECT_EQ(port, 3128);

  CZyStringW user;
  CZyStringW password;
  EXPECT_NE(Util::Network::GetIEProxyUserName(user, password), 0);
  EXPECT_EQ(Wide(user), L"sysuser");
  EXPECT_EQ(Wide(password), L"syspass");
}

TEST_F(Proxy, WithoutASystemProxyOrCredentialsNothingChanges) {
  Ref<IZyData> data;
  Util::Data::CreateZyData(data.Out());
  std::uint8_t type = 4;
  EXPECT_EQ(Util::Network::GetIEProxySetting(data.get(), type), 0);
  // When the call returns 0, the caller's type keeps its earlier value.
  EXPECT_EQ(type, 4);
  CZyStringW user(L"u");
  CZyStringW password(L"p");
  EXPECT_EQ(Util::Network::GetIEProxyUserName(user, password), 0);

  SystemProxy system;
  system.type = 4;
  system.settings.address = "sys.example";
  nimbo::control::SetSystemProxy(system);
  // A system proxy is set by now, but without a data object to fill the call still returns 0.
  EXPECT_EQ(Util::Network::GetIEProxySetting(nullptr, type), 0);
  EXPECT_EQ(Util::Network::GetIEProxyUserName(user, password), 0);  // no credentials set
  EXPECT_EQ(Wide(user), L"u");
  EXPECT_EQ(Wide(password), L"p");

  // A user name alone is enough for success; the password then becomes empty, replacing the "p"
  // left from before.
  system.settings.user_name = "only-user";
  nimbo::control::SetSystemProxy(system);
  EXPECT_NE(Util::Network::GetIEProxyUserName(user, password), 0);
  EXPECT_EQ(Wide(user), L"only-user");
  EXPECT_EQ(Wide(password), L"");
}

TEST_F(Proxy, ResetRemovesEveryService) {
  nimbo::control::SetProxyTypeService(4);
  // Has a mode but no settings, which is still enough for the service to be present until the
  // reset.
  nimbo::control::SetProxySettingService(ProxySettingService{4, {}});
  nimbo::control::SetSystemProxy(SystemProxy{});
  nimbo::control::ResetUtil();
  Ref<IZyProxyTypeService> type_service;
  LookUp(SID_ZyProxyTypeService, type_service);
  Ref<IZyProxySettingService> setting_service;
  LookUp(SID_ZyProxySettingService, setting_service);
  EXPECT_FALSE(type_service);
  EXPECT_FALSE(setting_service);
  CZyStringW user;
  CZyStringW password;
  Ref<IZyData> data;
  Util::Data::CreateZyData(data.Out());
  std::uint8_t type = 0;
  EXPECT_EQ(Util::Network::GetIEProxySetting(data.get(), type), 0);
}

TEST_F(Proxy, EveryObjectHandedOutIsFreedWithItsLastRelease) {
  nimbo::control::SetProxySettingService(ProxySettingService{1, {{1, ProxySettings{"a", 1}}}});
  // The baseline is taken after the configuration is set, so only objects handed out later are
  // counted.
  const std::size_t before = nimbo::control::LiveObjectCount();
  {
    Ref<IZyProxySettingService> service;
    LookUp(SID_ZyProxySettingService, service);
    Ref<IZyDataRead> settings;
    service->GetProxySetting(1, settings.Out());
    Ref<IZyUnknown> extra;
    settings->QueryInterface(IID_IZyUnknown, extra.OutVoid());
    // The two are the service and its settings. The core was already released inside LookUp, and
    // extra is one more reference to the settings object, not another object.
    EXPECT_EQ(nimbo::control::LiveObjectCount(), before + 2);
  }
  // Leaving the block destroyed the three Refs, so the count must be back at the baseline.
  EXPECT_EQ(nimbo::control::LiveObjectCount(), before);
}

}  // namespace
