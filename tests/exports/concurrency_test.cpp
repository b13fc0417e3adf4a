// The exports called from many threads at once: registrations with new
// handlers, searches, requests to those handlers and the first xnTesselInit.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

std::atomic<int> g_served{0};

template <int N>
bool CountingHandler(uint32_t cookie, DataValue data) {
  if (cookie == static_cast<uint32_t>(N) && data.find("Go") != nullptr) ++g_served;
  return true;
}

using Concurrency = PlatformTest;

TEST_F(Concurrency, RegisterSearchAndRequestAtOnce) {
  nimbo::control::SetAliasFolder("platformmisc:", TESSEL_EXAMPLE_PLATFORM_DIR);
  g_served = 0;
  LoadedModule module;
  AppHandler handlers[] = {&CountingHandler<0>, &CountingHandler<1>, &CountingHandler<2>,
                           &CountingHandler<3>};
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::atomic<bool> wrong{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      module.tessel_init();
      std::string key = "Key" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        module.Register("Load", key.c_str(), {"Go"}, handlers[t]);
        DataValue items;
        // One name, one item per app key: the first entry under the
        // thread's own key, whose handler is the thread's own.
        if (!module.app_search_by_action(key.c_str(), Obj({{"Go", Int(i)}}), &items) ||
            module.get_app_list_count(items) != 1) {
          wrong = true;
          continue;
        }
        auto ignore = [](int32_t, uint32_t, int32_t, const char*, const char*, int32_t, DataValue) {
        };
        if (!module.app_request(*items.element(0), static_cast<uint32_t>(t), ignore)) wrong = true;
        DataValue found;
        module.app_search(Obj({{"Url", Str("u")}}), &found);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(wrong);
  EXPECT_EQ(g_served.load(), kThreads * kRounds);
  // The configuration was loaded once, whichever thread came first.
  EXPECT_EQ(module.MetaNames("Media", "Screenshot"), std::vector<std::string>{"Capture"});
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(module.MetaNames("Load", ("Key" + std::to_string(t)).c_str()).size(),
              static_cast<size_t>(kRounds));
}

}  // namespace
}  // namespace tessel::testing
