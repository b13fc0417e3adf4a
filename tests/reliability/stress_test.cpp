// Sixteen threads at once on one module: first calls of xnTesselInit racing
// each other, registrations, the three searches, meta queries, and requests
// whose handler and callback call the exports again. Built with
// ThreadSanitizer in CI. Every answer has to be one that some order of the
// registrations explains:
//  * what a thread registered under its own app key it finds at once;
//  * every list read during the run is a prefix of the final list (the
//    registry only appends), and the final list holds every thread's
//    entries in that thread's order;
//  * the configuration file is loaded exactly once, and the built-in app
//    registered exactly once.
//
// TESSEL_STRESS_ROUNDS sets the rounds per thread (default 60).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_block.h"
#include "nimbo_control/control.h"
#include "scratch_platform.h"
#include "support/values.h"
#include "tessel/tessel.h"

namespace tessel {
namespace {

using testing::Obj;

using reliability::ScratchPlatform;

constexpr int kThreads = 16;
constexpr int kConfKeys = 4;
constexpr int kConfItemsPerKey = 5;

int Rounds() {
  const char* env = std::getenv("TESSEL_STRESS_ROUNDS");
  return env != nullptr ? std::atoi(env) : 60;
}

std::string ConfigText() {
  std::string xml = "<MetaApps>\n  <Conf>\n";
  for (int k = 0; k < kConfKeys; ++k) {
    xml += "    <K" + std::to_string(k) + ">\n";
    for (int i = 0; i < kConfItemsPerKey; ++i) {
      std::string tag = std::to_string(k) + "_" + std::to_string(i);
      xml += "      <Item><App id=\"" + std::to_string(k * 100 + i) + "\" name=\"Conf" + tag +
             "\" view=\"v" + tag + "\" disptype=\"0\"/><MetaList><Conf/><C" + tag +
             "/></MetaList><ExMetaList><X" + tag + "/></ExMetaList></Item>\n";
    }
    xml += "    </K" + std::to_string(k) + ">\n";
  }
  return xml + "  </Conf>\n</MetaApps>\n";
}

// Problems seen on any thread, reported by the main thread.
struct Failures {
  std::mutex mutex;
  std::vector<std::string> messages;
  void Add(std::string message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (messages.size() < 20) messages.push_back(std::move(message));
  }
};
Failures g_failures;

#define STRESS_CHECK(condition, message)                                          \
  do {                                                                            \
    if (!(condition)) g_failures.Add(std::string(message) + " [" #condition "]"); \
  } while (0)

// A list's strings, for comparing observations with the final list.
std::vector<std::string> Strings(const DataValue& list) {
  std::vector<std::string> out;
  for (const DataValue& v : list) out.push_back(v.asString());
  return out;
}

std::atomic<int> g_meta_queries_total{0};

std::vector<std::string> MetaNames(const char* group, const char* app_key, uint32_t flags) {
  g_meta_queries_total.fetch_add(1);
  DataValue list;
  xnQueryAppMetaList(group, app_key, flags, &list);
  return list.isNull() ? std::vector<std::string>{} : Strings(list);
}

// FNV-1a over a list's strings, so that threads keep their observations small.
uint64_t Fingerprint(const std::vector<std::string>& names, size_t count) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < count; ++i) {
    for (unsigned char c : names[i]) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xFF) * 1099511628211ull;
  }
  return h;
}

struct Observation {
  size_t length;
  uint64_t fingerprint;
};

struct ThreadLog {
  std::vector<Observation> shared;  // lists of Stress/Shared seen
  std::vector<Observation> conf;    // lists of Conf seen
  std::string first_shared_des;
};

// Every export call of the run goes through these, to count them.
std::atomic<int> g_registrations{0}, g_searches{0}, g_requests{0};

bool Search(DataValue query, DataValue* result) {
  g_searches.fetch_add(1);
  return xnAppSearch(std::move(query), result);
}
bool SearchByAction(const char* app_key, DataValue query, DataValue* result) {
  g_searches.fetch_add(1);
  return xnAppSearchByAction(app_key, std::move(query), result);
}
bool Request(const DataValue& item, uint32_t cookie, AppRequestCallback callback) {
  g_requests.fetch_add(1);
  return xnAppRequest(item, cookie, callback);
}

thread_local int t_thread = -1;
thread_local int t_round = -1;
std::atomic<int> g_handler_calls{0};
std::atomic<int> g_callback_calls{0};

DataValue ContextQuery(const char* type, DataValue value) {
  DataValue q;
  q.member("Context").member("Type") = type;
  q.member("Context").member("Value") = std::move(value);
  return q;
}

// The callback of a configured app: reads the calling thread's own entries,
// which only that thread registers, so their number is exact.
void TESSEL_CALL StressCallback(int32_t served, uint32_t, int32_t, const char* package_path,
                                const char*, int32_t app_type, DataValue data) {
  g_callback_calls.fetch_add(1);
  STRESS_CHECK(served == 1, "configured app not served");
  STRESS_CHECK(app_type == 0, "configured app type");
  STRESS_CHECK(
      package_path != nullptr && std::strncmp(package_path, "platformmisc:NimboApp/Conf", 26) == 0,
      "package path of a configured app");
  STRESS_CHECK(data.member("Conf").asInt() == t_round, "data handed to the callback");
  std::string own = "T" + std::to_string(t_thread);
  auto names = MetaNames("Stress", own.c_str(), 1);
  STRESS_CHECK(names.size() == 2u * static_cast<size_t>(t_round + 1),
               "own entries seen from inside a callback");
}

// The code handler of every stress app: searches the configured apps and
// requests one of them, whose callback calls the module once more.
bool TESSEL_CALL StressHandler(uint32_t cookie, DataValue data) {
  g_handler_calls.fetch_add(1);
  STRESS_CHECK(cookie == static_cast<uint32_t>(t_thread * 100000 + t_round), "cookie");
  std::string action = "A" + std::to_string(t_thread) + "_" + std::to_string(t_round);
  STRESS_CHECK(data.member(action).asInt() == t_round, "data handed to the handler");

  DataValue found;
  if (Search(ContextQuery("Conf", Obj({{"Conf", DataValue(t_round)}})), &found)) {
    STRESS_CHECK(found.size() <= kConfKeys, "one configured item per app key at most");
    DataValue item = *found.element(0);
    STRESS_CHECK(Request(item, cookie, StressCallback), "request of a configured app");
  }
  return true;
}

void RegisterStressApp(const std::string& app_key, const std::string& des,
                       const std::vector<std::string>& actions, AppHandler handler) {
  AppRegisterInfo info = reliability::AppBlock("Stress", app_key, des, actions, handler);
  g_registrations.fetch_add(1);
  STRESS_CHECK(xnAppRegister(&info), "registration");
}

void Worker(int thread, int rounds, std::latch& start, ThreadLog& log) {
  t_thread = thread;
  std::string own = "T" + std::to_string(thread);
  start.arrive_and_wait();
  xnTesselInit();  // sixteen first calls at once

  for (int r = 0; r < rounds; ++r) {
    t_round = r;
    std::string action = "A" + std::to_string(thread) + "_" + std::to_string(r);
    std::string tag = "S" + std::to_string(thread) + "_" + std::to_string(r);
    RegisterStressApp(own, action, {"Own", action}, StressHandler);
    RegisterStressApp("Shared", tag, {"Common", tag}, nullptr);

    // Search by action finds what this thread has just registered, and its
    // request reaches the handler on this thread.
    DataValue found;
    STRESS_CHECK(SearchByAction(own.c_str(), Obj({{action, DataValue(r)}}), &found),
                 "own registration not found");
    STRESS_CHECK(found.size() == 1, "search by action: one item");
    if (found.size() >= 1) {
      DataValue item = *found.element(0);
      STRESS_CHECK(item.member("AppDes").asString() == action, "search by action: the entry");
      STRESS_CHECK(!Request(item, static_cast<uint32_t>(thread * 100000 + r), nullptr),
                   "a request without callback is refused");
    }

    // The context search over the shared app key finds its first entry.
    DataValue shared;
    STRESS_CHECK(Search(ContextQuery("Stress.Shared", Obj({{"Common", DataValue(1)}})), &shared),
                 "shared app key not found");
    STRESS_CHECK(shared.size() == 1, "context search: one item per app key");
    if (shared.size() >= 1) {
      std::string des = shared.element(0)->find("AppDes")->asString();
      if (log.first_shared_des.empty()) log.first_shared_des = des;
      STRESS_CHECK(des == log.first_shared_des, "the first shared entry changed");
    }

    // Meta queries: observed lists, kept small for the final comparison.
    auto shared_names = MetaNames("Stress", "Shared", 1);
    log.shared.push_back({shared_names.size(), Fingerprint(shared_names, shared_names.size())});
    auto conf_names = MetaNames("Conf", nullptr, 3);
    log.conf.push_back({conf_names.size(), Fingerprint(conf_names, conf_names.size())});
    STRESS_CHECK(
        MetaNames("Global.NimboBrowser", nullptr, 1) == std::vector<std::string>{"OpenUrl"},
        "the built-in app, once");

    // A request that reaches the stress handler, which calls the module again.
    found.reset();
    SearchByAction(own.c_str(), Obj({{action, DataValue(r)}}), &found);
    if (found.size() >= 1) {
      STRESS_CHECK(
          Request(*found.element(0), static_cast<uint32_t>(thread * 100000 + r), StressCallback),
          "request of a stress app");
    }

    // The built-in browser app, through the platform's URL library.
    DataValue browser;
    std::string url = "https://example.test/" + action;
    SearchByAction("NimboBrowser", Obj({{"OpenUrl", DataValue(url)}}), &browser);
    STRESS_CHECK(browser.size() == 1, "the built-in app found by action");
    if (browser.size() == 1) {
      STRESS_CHECK(Request(*browser.element(0), 1, StressCallback), "built-in request");
    }
  }
}

void ExpectPrefixes(const std::vector<ThreadLog>& logs, const std::vector<std::string>& final_list,
                    std::vector<Observation> ThreadLog::*which, const char* what) {
  for (size_t t = 0; t < logs.size(); ++t) {
    size_t previous = 0;
    for (const Observation& o : logs[t].*which) {
      ASSERT_LE(o.length, final_list.size()) << what << ": longer than the final list";
      EXPECT_EQ(o.fingerprint, Fingerprint(final_list, o.length))
          << what << ": a list of " << o.length << " names read by thread " << t
          << " is not a prefix of the final list";
      EXPECT_GE(o.length, previous) << what << ": a list shrank";
      previous = o.length;
    }
  }
}

TEST(StressTest, SixteenThreadsAgreeWithSomeOrderOfTheRegistrations) {
  ScratchPlatform platform;
  platform.WriteConfig(ConfigText());
  const int rounds = Rounds();

  std::latch start(kThreads);
  std::vector<ThreadLog> logs(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(Worker, t, rounds, std::ref(start), std::ref(logs[t]));
  }
  for (auto& th : threads) th.join();
  const int meta_queries = g_meta_queries_total.load();

  for (const std::string& m : g_failures.messages) ADD_FAILURE() << m;

  // The file once: every configured name exactly once, in document order.
  std::vector<std::string> conf_expected;
  for (int k = 0; k < kConfKeys; ++k) {
    for (int i = 0; i < kConfItemsPerKey; ++i) {
      std::string tag = std::to_string(k) + "_" + std::to_string(i);
      conf_expected.insert(conf_expected.end(), {"Conf", "C" + tag, "X" + tag});
    }
  }
  auto conf_final = MetaNames("Conf", nullptr, 3);
  EXPECT_EQ(conf_final, conf_expected);
  ExpectPrefixes(logs, conf_final, &ThreadLog::conf, "Conf");

  // Every thread's own entries, all of them, in its order.
  for (int t = 0; t < kThreads; ++t) {
    std::vector<std::string> expected;
    for (int r = 0; r < rounds; ++r) {
      expected.insert(expected.end(), {"Own", "A" + std::to_string(t) + "_" + std::to_string(r)});
    }
    std::string own = "T" + std::to_string(t);
    EXPECT_EQ(MetaNames("Stress", own.c_str(), 1), expected) << "thread " << t;
  }

  // The shared app key: an interleaving of the threads' registrations that
  // keeps each thread's order, and of which every list read was a prefix.
  auto shared_final = MetaNames("Stress", "Shared", 1);
  ASSERT_EQ(shared_final.size(), 2u * kThreads * rounds);
  std::vector<int> next(kThreads, 0);
  for (size_t i = 0; i < shared_final.size(); i += 2) {
    EXPECT_EQ(shared_final[i], "Common");
    int t = -1, r = -1;
    ASSERT_EQ(std::sscanf(shared_final[i + 1].c_str(), "S%d_%d", &t, &r), 2);
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(r, next[t]++) << "thread " << t << "'s shared entries out of order";
  }
  ExpectPrefixes(logs, shared_final, &ThreadLog::shared, "Stress/Shared");
  for (const ThreadLog& log : logs) {
    EXPECT_EQ(log.first_shared_des, shared_final[1]) << "threads disagree on the first entry";
  }

  EXPECT_EQ(MetaNames("Global", "NimboBrowser", 1), std::vector<std::string>{"OpenUrl"});
  EXPECT_EQ(g_handler_calls.load(), kThreads * rounds);
  EXPECT_GE(g_callback_calls.load(), 1);
  EXPECT_LE(g_callback_calls.load(), kThreads * rounds);
  EXPECT_EQ(nimbo::control::OpenedUrls().size(), static_cast<size_t>(kThreads * rounds));
  std::printf(
      "[ stress   ] %d threads x %d rounds, %d xnTesselInit first calls at once: %d "
      "registrations, %d searches, %d meta queries, %d requests (%d handler calls, "
      "%d callbacks, %d addresses opened)\n",
      kThreads, rounds, kThreads, g_registrations.load(), g_searches.load(), meta_queries,
      g_requests.load(), g_handler_calls.load(), g_callback_calls.load(),
      static_cast<int>(nimbo::control::OpenedUrls().size()));
}

}  // namespace
}  // namespace tessel
