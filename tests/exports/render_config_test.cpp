// The configuration text that the render service receives when the module
// state is made: the proxy description and the storage folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/loaded_module.h"
#include "support/scratch_folder.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;
using nimbo::control::ProxySettings;
using nimbo::control::ProxySettingService;
using nimbo::control::SystemProxy;

// Checks the text handed to the render service, which joins a proxy description and a storage
// path. A test sets up the platform's proxy services, lets ConfigOfFreshModule load, initialize
// and unload a module, and compares the recorded text with what Expected builds from the fixture's
// data folder. The platform's records outlive the module, so they can be read after it is
// unloaded. They also add up across modules, so a test that makes several modules resets the
// platform before each.
class RenderConfig : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    data_ = tessel::testing::MakeScratchFolder("tessel-render");
    nimbo::control::SetAliasFolder("GlobalSysMisc:", data_.string());
  }
  void TearDown() override {
    fs::remove_all(data_);
    PlatformTest::TearDown();
  }

  // Makes a fresh module state and returns the text the service received.
  std::string ConfigOfFreshModule() {
    // The module is unloaded again when this returns, so references released during unloading are
    // included in the live object count below.
    WithFreshModule([](LoadedModule& module) { module.tessel_init(); });
    EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
    // Every platform reference that the module obtained was released.
    EXPECT_EQ(nimbo::control::LiveObjectCount(), 0u);
    // The fallback text turns a missing configuration into an ordinary mismatch that shows in the
    // test output.
    return nimbo::control::LastRenderConfig().value_or("<none>");
  }

  // The trailing separator is part of the expected text. The cast is there because
  // preferred_separator is a wide character on Windows.
  std::string Storage() const {
    return (data_ / "NimboApp").string() +
           static_cast<char>(std::filesystem::path::preferred_separator);
  }
  std::string Expected(const std::string& proxy) const {
    return "proxy=\"" + proxy + "\" storage=\"" + Storage() + "\"";
  }

  fs::path data_;
};

// Arguments left out stay nullopt. In the description an absent user, password or domain becomes a
// blank between the commas, and an absent port becomes 0.
ProxySettings Settings(std::string address, std::optional<uint16_t> port,
                       std::optional<std::string> user = std::nullopt,
                       std::optional<std::string> password = std::nullopt,
                       std::optional<std::string> domain = std::nullopt) {
  return ProxySettings{std::move(address), port, std::move(user), std::move(password),
                       std::move(domain)};
}

TEST_F(RenderConfig, ProxyDescriptionFollowsTypeAndMode) {
  struct Case {
    const char* what;
    std::optional<uint8_t> type;
    std::optional<ProxySettingService> service;
    std::string proxy;
  };
  // The description lists type, address, port, user, password and domain. The type service gives
  // the first part: 4 is HTTP, 1 is SOCKS5, 2 and 3 are blank. The mode in the settings service
  // picks the entry for the rest, so type 1 with mode 4 reads the entry under 4 and yields
  // "SOCKS5, A, 80, , , ". Type 0, an absent service or a mode that yields no settings empties the
  // whole description, commas included.
  const Case cases[] = {
      {"HTTP without credentials", 4, ProxySettingService{4, {{4, Settings("A", 80)}}},
       "HTTP, A, 80, , , "},
      {"SOCKS5 with everything", 1,
       ProxySettingService{1, {{1, Settings("socks.example", 1080, "user", "secret", "corp")}}},
       "SOCKS5, socks.example, 1080, user, secret, corp"},
      {"type 2 has no type text", 2, ProxySettingService{1, {{1, Settings("B", 8080)}}},
       ", B, 8080, , , "},
      {"type 3 has no type text", 3, ProxySettingService{1, {{1, Settings("B", 8080)}}},
       ", B, 8080, , , "},
      {"largest port", 4, ProxySettingService{4, {{4, Settings("A", 65535)}}},
       "HTTP, A, 65535, , , "},
      {"missing port", 4, ProxySettingService{4, {{4, Settings("A", std::nullopt)}}},
       "HTTP, A, 0, , , "},
      {"type follows the type service, not the mode", 1,
       ProxySettingService{4, {{4, Settings("A", 80)}}}, "SOCKS5, A, 80, , , "},
      {"proxy type 0", 0, ProxySettingService{4, {{4, Settings("A", 80)}}}, ""},
      {"no type service", std::nullopt, ProxySettingService{4, {{4, Settings("A", 80)}}}, ""},
      {"no settings service", 4, std::nullopt, ""},
      {"mode without settings", 4, ProxySettingService{4, {{1, Settings("A", 80)}}}, ""},
      {"other mode", 4, ProxySettingService{2, {{2, Settings("A", 80)}}}, ""},
      {"mode 0", 4, ProxySettingService{0, {{0, Settings("A", 80)}}}, ""},
  };
  for (const Case& c : cases) {
    // ConfigOfFreshModule expects a count of exactly 1, so each case starts from a reset platform
    // and sets the alias again.
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("GlobalSysMisc:", data_.string());
    nimbo::control::SetProxyTypeService(c.type);
    nimbo::control::SetProxySettingService(c.service);
    EXPECT_EQ(ConfigOfFreshModule(), Expected(c.proxy)) << c.what;
  }
}

TEST_F(RenderConfig, SystemProxyModeUsesTheSystemsTypeAndCredentials) {
  struct Case {
    const char* what;
    std::optional<SystemProxy> system;
    std::string proxy;
  };
  // Blank parts keep their commas, so a password without a user still lands in the fifth place:
  // "HTTP, sys.example, 3128, , pw, ".
  const Case cases[] = {
      {"system SOCKS5 with credentials",
       SystemProxy{1, Settings("sys.example", 1080, "sysuser", "syspass", "dom")},
       "SOCKS5, sys.example, 1080, sysuser, syspass, dom"},
      {"password only", SystemProxy{4, Settings("sys.example", 3128, std::nullopt, "pw")},
       "HTTP, sys.example, 3128, , pw, "},
      {"no credentials", SystemProxy{4, Settings("sys.example", 3128)},
       "HTTP, sys.example, 3128, , , "},
      {"system type 2", SystemProxy{2, Settings("s", 1)}, ", s, 1, , , "},
      {"no system proxy", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("GlobalSysMisc:", data_.string());
    // The client says HTTP; the system's own type wins on this path.
    nimbo::control::SetProxyTypeService(4);
    // Mode 5 selects the system proxy. The entry under 4 is a decoy whose address must not appear,
    // not even when the system has no proxy.
    nimbo::control::SetProxySettingService(ProxySettingService{5, {{4, Settings("client", 1)}}});
    nimbo::control::SetSystemProxy(c.system);
    EXPECT_EQ(ConfigOfFreshModule(), Expected(c.proxy)) << c.what;
  }
}

TEST_F(RenderConfig, StorageFolderIsMadeWhenMissing) {
  ASSERT_FALSE(fs::exists(data_ / "NimboApp"));
  EXPECT_EQ(ConfigOfFreshModule(), Expected(""));
  EXPECT_TRUE(fs::is_directory(data_ / "NimboApp"));
}

TEST_F(RenderConfig, ExistingStorageFolderIsKept) {
  fs::create_directories(data_ / "NimboApp");
  // The marker file would be lost if the module deleted the folder and made it anew.
  std::ofstream(data_ / "NimboApp" / "keep.txt") << "kept";
  EXPECT_EQ(ConfigOfFreshModule(), Expected(""));
  EXPECT_TRUE(fs::exists(data_ / "NimboApp" / "keep.txt"));
}

TEST_F(RenderConfig, MadeOnceForTheLifeOfTheState) {
  LoadedModule module;
  module.tessel_init();
  // Removing the folder and changing the proxy makes a later rebuild visible: the folder would
  // return, the count would rise or the text would name the new proxy. The search and the query
  // below must cause none of these.
  fs::remove_all(data_ / "NimboApp");
  nimbo::control::SetProxyTypeService(4);
  nimbo::control::SetProxySettingService(ProxySettingService{4, {{4, Settings("A", 80)}}});
  DataValue result;
  module.app_search(DataValue(), &result);
  module.query_app_meta_list("Global", "", 1, &result);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
  EXPECT_FALSE(fs::exists(data_ / "NimboApp"));
  EXPECT_EQ(nimbo::control::LastRenderConfig(), Expected(""));
}

TEST_F(RenderConfig, UnsetDataFolderGivesEmptyStorage) {
  // Replaces the alias from SetUp. Expected builds its storage path from data_, so it does not fit
  // here and the text is spelled out instead.
  nimbo::control::SetAliasFolder("GlobalSysMisc:", "");
  LoadedModule module;
  module.tessel_init();
  EXPECT_EQ(nimbo::control::LastRenderConfig(), "proxy=\"\" storage=\"\"");
}

}  // namespace
}  // namespace tessel::testing
