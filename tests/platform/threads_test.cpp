// The platform called from many threads while the host changes its
// settings: every call sees a whole setting, and nothing is lost.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "nimbo/render_service.h"
#include "nimbo/zy_core.h"
#include "nimbo/zy_fs.h"
#include "nimbo/zy_load_string.h"
#include "nimbo/zy_proxy_service.h"
#include "nimbo/zy_url.h"
#include "platform_test_support.h"

namespace {

using platform_test::Ref;

// Sets four workers calling the core, file, string, URL and render configuration functions against
// one host thread that keeps rewriting the settings behind them. The workers and the sink report
// through atomic counters, which the main thread reads after every join. The totals are exact
// because each worker round opens one address and submits one configuration: 4 * 200 = 800.
class Threads : public platform_test::PlatformTest {};

TEST_F(Threads, CallsAndHostChangesRunTogether) {
  WriteFile("platform/a.txt", "content");
  constexpr int kWorkers = 4;
  constexpr int kRounds = 200;
  std::atomic<int> opened_by_sink{0};
  nimbo::control::SetOpenUrlSink(
      [&opened_by_sink](const nimbo::control::OpenedUrl&) { ++opened_by_sink; });

  std::atomic<bool> stop{false};
  std::thread host([&] {
    // The counter wraps from 255 to 0, which keeps odd and even rounds alternating, so the proxy
    // type goes on switching between 1 and 4.
    for (std::uint8_t round = 0; !stop; ++round) {
      nimbo::control::SetAliasFolder("platformmisc:", (root_ / "platform").string());
      nimbo::control::SetProxyTypeService(static_cast<std::uint8_t>(round % 2 == 0 ? 1 : 4));
      nimbo::control::SetSigningProperties({{"sig", std::to_string(round)}});
      nimbo::control::SetString("platform", "NavigateUrlPt2Nimbo", round % 2 ? "{URL}" : "x{URL}");
    }
  });

  std::vector<std::thread> workers;
  std::atomic<int> bad_types{0};
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        Ref<IZyCore> core;
        Util::Core::GetPlatformCore(core.Out());
        Ref<IZyProxyTypeService> service;
        core->QueryService(SID_ZyProxyTypeService, service.OutVoid());
        if (service) {
          std::uint8_t type = 0;
          service->GetProxyType(&type, nullptr, nullptr);
          // The host thread writes only 1 or 4, so another value here counts as a setting seen
          // wrongly.
          if (type != 1 && type != 4) ++bad_types;
        }
        Ref<IZyFile> file;
        FS::CreateFileW(L"platformmisc:a.txt", 0, file.Out());
        ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform");
        CFmtString formatter;
        Util::URL::GetSignFmt(formatter);
        Util::URL::OpenUrlInIM(CZyStringW(L"u"), URLMODIFYLEVEL_SIGNED, CZyStringW());
        SetServerAppConfig(L"proxy=\"\" storage=\"\"");
      }
    });
  }
  // The workers are joined before the host is told to stop, so the settings keep changing for as
  // long as any worker runs.
  for (auto& worker : workers) worker.join();
  stop = true;
  host.join();

  EXPECT_EQ(bad_types.load(), 0);
  EXPECT_EQ(nimbo::control::OpenedUrls().size(), std::size_t{kWorkers * kRounds});
  EXPECT_EQ(opened_by_sink.load(), kWorkers * kRounds);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), std::size_t{kWorkers * kRounds});
}

}  // namespace
