// Deep and large inputs through the exports: a query nested a million
// levels, a string of 100 MB, a configuration file of a million items and a
// result list that already holds a million elements. Nothing may crash or
// recurse on the depth; each test prints its time and the growth of the
// process's peak memory, the figures that the reliability report quotes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Prints wall time and peak memory growth of a scope.
class Figures {
 public:
  explicit Figures(const char* what)
      : what_(what), start_(std::chrono::steady_clock::now()), peak_(PeakKilobytes()) {}
  ~Figures() {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::printf("[ figures  ] %s: %.2f s, peak memory +%ld MB\n", what_, seconds,
                (PeakKilobytes() - peak_) / 1024);
  }

 private:
  const char* what_;
  std::chrono::steady_clock::time_point start_;
  long peak_;
};

// {k: [{k: [ ... ]}]} `levels` deep, built without recursion.
DataValue Deep(const char* key, int levels) {
  DataValue root;
  DataValue* cursor = &root;
  for (int i = 0; i < levels; ++i) cursor = (i % 2 == 0) ? &cursor->member(key) : &cursor->at(0);
  *cursor = "bottom";
  return root;
}

int g_callbacks = 0;
DataValue g_callback_data;
void TESSEL_CALL KeepingCallback(int32_t, uint32_t, int32_t, const char*, const char*, int32_t,
                                 DataValue data) {
  ++g_callbacks;
  g_callback_data = std::move(data);
}

void RegisterApp(const char* group, const char* app_key, const char* action) {
  AppRegisterInfo info = reliability::AppBlock(group, app_key, "", {action});
  ASSERT_TRUE(xnAppRegister(&info));
}

TEST(LargeInputTest, QueryNestedAMillionLevels) {
  ScratchPlatform platform;
  RegisterApp("Deep", "app", "Nest");
  const DataValue deep = Obj({{"Nest", Deep("Nest", 1'000'000)}});
  Figures figures("query nested 1,000,000 levels: context search, search by action, request");

  // The context search reads two levels of the value, and hands it on whole.
  DataValue context;
  context.member("Context").member("Type") = "Deep";
  context.member("Context").member("Value") = deep;
  DataValue found;
  EXPECT_TRUE(xnAppSearch(std::move(context), &found));
  ASSERT_EQ(found.size(), 1);
  found.reset();

  ASSERT_TRUE(xnAppSearchByAction("app", deep, &found));
  ASSERT_EQ(found.size(), 1);
  // Type 3 without a handler calls nothing; as type 0 it reaches the callback.
  DataValue& request = found.at(0);
  request.member("AppType") = 0;
  EXPECT_TRUE(xnAppRequest(request, 1, KeepingCallback));
  EXPECT_EQ(g_callbacks, 1);
  EXPECT_TRUE(g_callback_data == deep);
  g_callback_data.reset();
}

constexpr size_t kHundredMegabytes = size_t{100} << 20;

TEST(LargeInputTest, StringOfAHundredMegabytes) {
  ScratchPlatform platform;
  RegisterApp("Big", "app", "Text");
  DataValue query;
  query.member("Text") = std::string(kHundredMegabytes, 'a');
  Figures figures("string of 100 MB: search by action, list reading, request to the callback");

  DataValue found;
  ASSERT_TRUE(xnAppSearchByAction("app", query, &found));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.element(0)->find("Data")->find("Text")->stringValue().size(), kHundredMegabytes);

  // A name of 100 MB too: the package path handed to the callback.
  DataValue& item = found.at(0);
  item.member("AppName") = std::string(kHundredMegabytes, 'n');
  item.member("AppType") = 0;
  std::string des, name, view;
  int32_t id = 0, type = -1;
  EXPECT_TRUE(xnGetAppInfo(found, 0, &id, &des, &name, &view, &type));
  EXPECT_EQ(name.size(), kHundredMegabytes);
  EXPECT_TRUE(xnAppRequest(item, 2, KeepingCallback));
  EXPECT_TRUE(g_callback_data == query);
  g_callback_data.reset();
}

// The built-in app turns its address into wide text, encodes it and fills a
// template, through the platform: some thirty times the address in memory.
// CI opens 10 MB; TESSEL_BUILTIN_ADDRESS_MB=100 gives the 100 MB figure.
TEST(LargeInputTest, LongAddressToTheBuiltInApp) {
  ScratchPlatform platform;
  const char* env = std::getenv("TESSEL_BUILTIN_ADDRESS_MB");
  const size_t megabytes = env != nullptr ? std::strtoul(env, nullptr, 10) : 10;
  DataValue found;
  ASSERT_TRUE(xnAppSearchByAction(
      "NimboBrowser", Obj({{"OpenUrl", DataValue(std::string(megabytes << 20, 'u'))}}), &found));
  std::string what = "address of " + std::to_string(megabytes) +
                     " MB: request to the built-in app (wide text, encoding, template)";
  {
    Figures figures(what.c_str());
    EXPECT_TRUE(xnAppRequest(*found.element(0), 3, KeepingCallback));
  }
  auto opened = nimbo::control::OpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GT(opened[0].url.size(), megabytes << 20);
  nimbo::control::ResetUrl();
}

TEST(LargeInputTest, ConfigurationFileOfAMillionItems) {
  ScratchPlatform platform;
  constexpr int kItems = 1'000'000;
  {
    // Mostly bare items (each still one entry), one in a thousand described.
    std::string xml;
    xml.reserve(8u << 20);
    xml += "<MetaApps><Many><Key>";
    for (int i = 0; i < kItems; ++i) {
      if (i % 1000 == 0) {
        xml += "<I><App id=\"" + std::to_string(i) + "\" name=\"App" + std::to_string(i) +
               "\" disptype=\"0\"/><MetaList><M" + std::to_string(i) + "/></MetaList></I>";
      } else {
        xml += "<I/>";
      }
    }
    xml += "</Key></Many></MetaApps>";
    platform.WriteConfig(xml);
  }
  {
    Figures figures("configuration file of 1,000,000 items: load");
    EXPECT_TRUE(xnTesselInit());
  }
  Figures figures("1,000,000 configured items: search by action and meta query");
  DataValue found;
  EXPECT_TRUE(xnAppSearchByAction("Key", Obj({{"M999000", DataValue(1)}}), &found));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.element(0)->find("AppID")->asInt(), 999000);
  DataValue names;
  EXPECT_TRUE(xnQueryAppMetaList("Many.Key", nullptr, 1, &names));
  EXPECT_EQ(names.size(), kItems / 1000);
}

TEST(LargeInputTest, ResultListAlreadyHoldingAMillionElements) {
  ScratchPlatform platform;
  RegisterApp("Long", "app", "Item");
  DataValue list;
  for (uint32_t i = 0; i < 1'000'000; ++i) list.at(i) = static_cast<int32_t>(i);
  Figures figures(
      "result list already holding 1,000,000 elements: 1,000 searches appending, "
      "count and read");
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(xnAppSearchByAction("app", Obj({{"Item", DataValue(i)}}), &list));
  }
  EXPECT_EQ(list.size(), 1'001'000);
  EXPECT_EQ(list.element(999'999)->intValue(), 999'999);
  EXPECT_EQ(xnGetAppListCount(list), 1'001'000);  // by value: a copy of it all
  int32_t id = -1, type = -1;
  std::string des, name, view;
  EXPECT_TRUE(xnGetAppInfo(list, 1'000'999, &id, &des, &name, &view, &type));
  EXPECT_EQ(type, 3);
  EXPECT_FALSE(xnGetAppInfo(list, 1'001'000, &id, &des, &name, &view, &type));
}

}  // namespace
}  // namespace tessel
