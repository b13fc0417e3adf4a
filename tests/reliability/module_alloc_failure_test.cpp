// Every allocation of the module's operations made to fail in turn, through
// the exports of the shared library: registration, the three searches, a
// request, the configuration load and the creation of the module state.
// After each failure: it came out as std::bad_alloc, the registry holds what
// it held before plus whole entries only, the caller's values are as they
// were or whole, and the next call is answered correctly. LeakSanitizer
// (the Asan build) looks for leaks when each process exits.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app_block.h"
#include "fresh_process.h"
#include "nimbo_control/control.h"
#include "scratch_platform.h"
#include "support/failing_allocator.h"
#include "support/values.h"
#include "tessel/tessel.h"

namespace tessel {
namespace {

using testing::Obj;

using reliability::RunInFreshProcess;
using reliability::ScratchPlatform;
using testing::WalkAllocationFailures;
using testing::WalkReport;

// Longer than any small-string buffer, so that strings allocate.
std::string Long(const std::string& tag) {
  return tag + std::string(40, '-');
}

std::vector<std::string> MetaNames(const std::string& group, const std::string& app_key,
                                   uint32_t flags = 3) {
  DataValue list;
  xnQueryAppMetaList(group.c_str(), app_key.c_str(), flags, &list);
  std::vector<std::string> out;
  for (const DataValue& v : list) out.push_back(v.asString());
  return out;
}

AppRegisterInfo MakeInfo(const std::string& group, const std::string& app_key,
                         const std::vector<std::string>& actions, AppHandler handler) {
  return reliability::AppBlock(group, app_key, Long("description of " + app_key), actions, handler);
}

void Register(const std::string& group, const std::string& app_key,
              const std::vector<std::string>& actions, AppHandler handler) {
  AppRegisterInfo info = MakeInfo(group, app_key, actions, handler);
  ASSERT_TRUE(xnAppRegister(&info));
}

void Report(const WalkReport& report, const char* operation) {
  EXPECT_GT(report.points, 0u) << operation << " made no allocation";
  for (uint64_t k : report.swallowed) {
    ADD_FAILURE() << operation << ": the failure of allocation " << k
                  << " did not come out as std::bad_alloc";
  }
  std::cout << "[ points   ] " << operation << ": " << report.points << " allocation points\n";
  // Blocks still reachable after a failure are not leaks (LeakSanitizer
  // decides that); they are listed for whoever looks into the figures.
  for (auto [point, difference] : report.unbalanced) {
    std::cout << "[ points   ]   after failure " << point << ": " << difference
              << " more blocks reachable\n";
  }
}

// What handlers saw, for the request walks.
int g_handler_calls = 0;
DataValue g_handler_data;
bool TESSEL_CALL CountingHandler(uint32_t, DataValue data) {
  ++g_handler_calls;
  g_handler_data = std::move(data);
  return true;
}
int g_callback_calls = 0;
std::string g_callback_path;
void TESSEL_CALL CountingCallback(int32_t, uint32_t, int32_t, const char* package_path, const char*,
                                  int32_t, DataValue) {
  ++g_callback_calls;
  g_callback_path = package_path ? package_path : "";
}

class ModuleAllocationFailure : public ::testing::Test {
 protected:
  ScratchPlatform platform_;
};

TEST_F(ModuleAllocationFailure, RegistrationFilesAWholeEntryOrNothing) {
  Register("Oom", Long("canary"), {"Canary"}, CountingHandler);
  const std::vector<std::string> actions = {"Act1", "Act2", "Act3"};
  int attempt = 0;
  struct State {
    std::string app_key;
    AppRegisterInfo info;
  };
  auto report = WalkAllocationFailures(
      [&] {
        std::string key = Long("key" + std::to_string(++attempt));
        return State{key, MakeInfo("Oom", key, actions, CountingHandler)};
      },
      [](State& s) { xnAppRegister(&s.info); },
      [&](State& s, bool threw) {
        auto names = MetaNames("Oom", s.app_key);
        if (threw) {
          EXPECT_TRUE(names.empty() || names == actions) << "a half entry under " << s.app_key;
        } else {
          EXPECT_EQ(names, actions);
        }
        // What was there before is still there, and still reachable.
        EXPECT_EQ(MetaNames("Oom", Long("canary")), std::vector<std::string>{"Canary"});
        EXPECT_EQ(MetaNames("Global", "NimboBrowser", 1), std::vector<std::string>{"OpenUrl"});
        DataValue found;
        ASSERT_TRUE(
            xnAppSearchByAction(Long("canary").c_str(), Obj({{"Canary", DataValue(1)}}), &found));
        ASSERT_EQ(found.size(), 1);
        g_handler_calls = 0;
        EXPECT_TRUE(xnAppRequest(*found.element(0), 5, CountingCallback));
        EXPECT_EQ(g_handler_calls, 1);
      });
  Report(report, "xnAppRegister");
}

// The registry that the search walks read.
void RegisterLookApps() {
  Register("Look", "one", {"Share", "Text", "OpenUrl"}, CountingHandler);
  Register("Look", "one", {"Text", "Share.title"}, nullptr);
  Register("Look", "two", {"Share", "Image"}, CountingHandler);
  Register("Other", "three", {"Text"}, nullptr);
}

DataValue ContextQuery() {
  DataValue q;
  DataValue& context = q.member("Context");
  context.member("Type") = "Look";
  context.member("Value") = Obj({{"Share", Obj({{"title", DataValue(Long("a title"))}})}});
  DataValue& second = context.at(0);
  second.member("Type") = "Look.two";
  second.member("Value") = Obj({{"Image", DataValue(Long("picture"))}});
  DataValue& third = context.at(1);
  third.member("Type") = "Other";
  third.member("Value").at(0) = Obj({{"Text", DataValue(Long("words"))}});
  return q;
}

DataValue FallbackQuery() {
  DataValue q;
  q.at(0) = Obj({{"Text", DataValue(Long("first"))}});
  q.at(1) = Obj({{"Text", DataValue(Long("second"))}});
  return q;
}

// A list that already holds two elements.
DataValue FormerList() {
  DataValue list;
  list.at(0) = Long("former element");
  list.at(1) = Obj({{"kept", DataValue(Long("former item"))}});
  return list;
}

// Walks one search that appends to a caller's list: after a failure, the
// caller's query is as it was, the former elements are intact and the new
// ones a whole prefix of the answer. The query is copied for the export by
// the call itself, so those allocations are walked too.
template <class Search>
void WalkAppendingSearch(const char* name, const DataValue& query, Search search) {
  const DataValue query_before = query;
  DataValue expected = FormerList();
  ASSERT_TRUE(search(query, &expected));
  ASSERT_GT(expected.size(), 3);
  const auto registry_before = MetaNames("Look", "");
  auto report = WalkAllocationFailures(
      [] { return FormerList(); }, [&](DataValue& list) { search(query, &list); },
      [&](DataValue& list, bool threw) {
        EXPECT_TRUE(query == query_before) << name << " changed the caller's query";
        ASSERT_TRUE(list.isArray());
        ASSERT_LE(list.size(), expected.size());
        for (uint32_t i = 0; i < static_cast<uint32_t>(list.size()); ++i) {
          EXPECT_TRUE(*list.element(i) == *expected.element(i)) << name << ": element " << i;
        }
        if (!threw) {
          EXPECT_EQ(list.size(), expected.size());
        }
        EXPECT_EQ(MetaNames("Look", ""), registry_before) << name << " changed the registry";
        DataValue again = FormerList();
        EXPECT_TRUE(search(query, &again));
        EXPECT_TRUE(again == expected) << name << ": the next call answers differently";
      });
  Report(report, name);
}

TEST_F(ModuleAllocationFailure, ContextSearch) {
  RegisterLookApps();
  WalkAppendingSearch("xnAppSearch (context)", ContextQuery(),
                      [](const DataValue& q, DataValue* r) { return xnAppSearch(q, r); });
}

TEST_F(ModuleAllocationFailure, FallbackSearch) {
  RegisterLookApps();
  WalkAppendingSearch("xnAppSearch (fallback)", FallbackQuery(),
                      [](const DataValue& q, DataValue* r) { return xnAppSearch(q, r); });
}

TEST_F(ModuleAllocationFailure, SearchByAction) {
  RegisterLookApps();
  DataValue query = Obj({{"Share", Obj({{"title", DataValue(Long("t"))}})}});
  query.member("Text") = Long("words");
  WalkAppendingSearch("xnAppSearchByAction", query, [](const DataValue& q, DataValue* r) {
    return xnAppSearchByAction(nullptr, q, r);
  });
}

TEST_F(ModuleAllocationFailure, MetaListQueryReplacesTheListWholeOrNotAtAll) {
  RegisterLookApps();
  DataValue expected;
  ASSERT_TRUE(xnQueryAppMetaList("Look", nullptr, 3, &expected));
  auto report = WalkAllocationFailures(
      [] { return FormerList(); },
      [](DataValue& list) { xnQueryAppMetaList("Look", nullptr, 3, &list); },
      [&](DataValue& list, bool threw) {
        if (threw) {
          EXPECT_TRUE(list == FormerList() || list == expected) << "a half-replaced list";
        } else {
          EXPECT_TRUE(list == expected);
        }
        DataValue again;
        EXPECT_TRUE(xnQueryAppMetaList("Look", nullptr, 3, &again));
        EXPECT_TRUE(again == expected);
      });
  Report(report, "xnQueryAppMetaList");
}

TEST_F(ModuleAllocationFailure, RequestToACodeHandler) {
  RegisterLookApps();
  DataValue found;
  ASSERT_TRUE(xnAppSearchByAction("two", Obj({{"Image", DataValue(Long("p"))}}), &found));
  const DataValue item = *found.element(0);
  const DataValue item_before = item;
  auto report = WalkAllocationFailures(
      [] {
        g_handler_calls = 0;
        return 0;
      },
      [&](int&) { xnAppRequest(item, 9, CountingCallback); },
      [&](int&, bool threw) {
        EXPECT_TRUE(item == item_before);
        EXPECT_LE(g_handler_calls, 1);
        if (!threw) {
          EXPECT_EQ(g_handler_calls, 1);
          EXPECT_TRUE(g_handler_data == Obj({{"Image", DataValue(Long("p"))}}));
        }
        g_handler_calls = 0;
        EXPECT_TRUE(xnAppRequest(item, 9, CountingCallback));
        EXPECT_EQ(g_handler_calls, 1);
      });
  Report(report, "xnAppRequest (code handler)");
}

TEST_F(ModuleAllocationFailure, RequestThroughTheCallback) {
  DataValue item;
  item.member("AppID") = 12;
  item.member("AppName") = Long("Notes");
  item.member("AppView") = Long("main");
  item.member("AppType") = 0;
  item.member("Data") = Obj({{"Text", DataValue(Long("body"))}});
  const std::string path = "platformmisc:NimboApp/" + Long("Notes") + ".app";
  auto report = WalkAllocationFailures(
      [] {
        g_callback_calls = 0;
        return 0;
      },
      [&](int&) { xnAppRequest(item, 3, CountingCallback); },
      [&](int&, bool threw) {
        EXPECT_LE(g_callback_calls, 1);
        if (!threw) {
          EXPECT_EQ(g_callback_calls, 1);
          EXPECT_EQ(g_callback_path, path);
        }
        g_callback_calls = 0;
        EXPECT_TRUE(xnAppRequest(item, 3, CountingCallback));
        EXPECT_EQ(g_callback_calls, 1);
      });
  Report(report, "xnAppRequest (callback)");
}

// ---- Once per process: each failure point in a child of its own -------------

// Walks `operation` with the k-th allocation failing for k = 1, 2, ..., each
// run in a fresh child process, until a run completes. `check(threw)` runs in
// the child afterwards. Returns the number of allocation points tried.
template <class Setup, class Operation, class Check>
uint64_t WalkInFreshProcesses(const char* name, Setup setup, Operation operation, Check check) {
  int failed_runs = 0;
  for (uint64_t k = 1;; ++k) {
    int status = RunInFreshProcess([&] {
      int failed_before = reliability::FailedParts();
      setup();
      bool threw = false;
      testing::ArmAllocationFailure(k);
      try {
        operation();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      bool fired = testing::DisarmAllocationFailure();
      EXPECT_EQ(fired, threw) << name << ": failure of allocation " << k << " did not propagate";
      check(threw);
      // Exit status 2 tells the parent that the run completed.
      if (!fired && reliability::FailedParts() == failed_before) std::exit(2);
    });
    if (status == 2) return k - 1;
    if (status != 0) {
      ADD_FAILURE() << name << ": the run with allocation " << k << " failing failed (status "
                    << status << ")";
      if (++failed_runs == 20) return k;
    }
  }
}

constexpr char kConfig[] = R"(<MetaApps>
  <Conf>
    <First>
      <Item><App id="1" name="One" des="the first configured app" disptype="0"/>
        <MetaList><Text/><Share/></MetaList><ExMetaList><More/></ExMetaList></Item>
      <Item><App id="2" name="Two" disptype="0"/><MetaList><Text/></MetaList></Item>
    </First>
    <Second>
      <Item><App id="3" name="Three" view="a view of its own" disptype="4"/>
        <MetaList><Image/></MetaList></Item>
    </Second>
  </Conf>
</MetaApps>
)";

TEST_F(ModuleAllocationFailure, ConfigurationLoadKeepsWholeEntries) {
  platform_.WriteConfig(kConfig);
  // The state exists already; only the load is walked.
  ASSERT_TRUE(MetaNames("Conf", "").empty());
  Register("Code", "before", {"Before"}, nullptr);
  const std::vector<std::vector<std::string>> items = {{"Text", "Share", "More"}, {"Text"}};
  uint64_t points = WalkInFreshProcesses(
      "xnTesselInit", [] {}, [] { xnTesselInit(); },
      [&](bool threw) {
        auto first = MetaNames("Conf", "First");
        auto second = MetaNames("Conf", "Second");
        if (threw) {
          // Entries filed before the failure, in file order, whole.
          std::vector<std::string> all_first = {"Text", "Share", "More", "Text"};
          EXPECT_TRUE(first.empty() || first == items[0] || first == all_first)
              << "half an entry under Conf/First";
          EXPECT_TRUE(second.empty() || second == std::vector<std::string>{"Image"});
          EXPECT_TRUE(second.empty() || first == all_first) << "entries out of file order";
        }
        EXPECT_EQ(MetaNames("Code", "before"), std::vector<std::string>{"Before"});
        // The module still answers; a second call leaves every item filed once.
        xnTesselInit();
        EXPECT_EQ(MetaNames("Conf", "First"),
                  (std::vector<std::string>{"Text", "Share", "More", "Text"}));
        EXPECT_EQ(MetaNames("Conf", "Second"), std::vector<std::string>{"Image"});
      });
  std::cout << "[ points   ] xnTesselInit (configuration load): " << points
            << " allocation points\n";
}

TEST(ModuleStateAllocationFailure, FirstCallCreatesTheWholeStateOrCanBeRepeated) {
  // The render service hears from the module when its state is made.
  if (nimbo::control::RenderConfigCount() != 0) {
    GTEST_SKIP() << "the module state exists in this process already; run this test alone";
  }
  ScratchPlatform platform;
  uint64_t points = WalkInFreshProcesses(
      "first xnAppRegister", [] {}, [] { Register("First", "app", {"Go"}, CountingHandler); },
      [](bool threw) {
        // The module answers the next call: the built-in app comes first and
        // once, and the caller's app is there once (or not, when it failed).
        auto builtin = MetaNames("Global", "NimboBrowser", 1);
        EXPECT_EQ(builtin, std::vector<std::string>{"OpenUrl"});
        auto mine = MetaNames("First", "app");
        if (threw) {
          EXPECT_TRUE(mine.empty() || mine == std::vector<std::string>{"Go"});
        } else {
          EXPECT_EQ(mine, std::vector<std::string>{"Go"});
        }
        DataValue found;
        EXPECT_TRUE(xnAppSearchByAction(
            "NimboBrowser", Obj({{"OpenUrl", DataValue("https://example.test/")}}), &found));
        EXPECT_EQ(found.size(), 1);
      });
  std::cout << "[ points   ] first call (module state creation, built-in app): " << points
            << " allocation points\n";
}

}  // namespace
}  // namespace tessel
