// Requests through the exports: to a registered handler, to the host's
// callback, the rejection, and calls back into the module from both.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/loaded_module.h"
#include "support/recorded_requests.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

// Lets the plain functions ReentrantHandler and ReentrantCallback reach the module under test. The
// exports take function pointers, which cannot carry a fixture object along. It is valid only
// between SetUp and TearDown of a Dispatch test.
LoadedModule* g_module = nullptr;

// Each test registers apps or builds a request by hand, passes it to app_request, and then reads
// which function was called from HandlerCalls and CallbackCalls.
class Dispatch : public PlatformTest {
 protected:
  // The recorded calls live outside the fixture, so they outlast a test and have to be dropped
  // before the next one counts its own.
  void SetUp() override {
    PlatformTest::SetUp();
    ForgetRecordedCalls();
    g_module = &module_;
  }
  void TearDown() override {
    // Cleared while module_ still exists: the member is destroyed only after TearDown has
    // returned.
    g_module = nullptr;
    PlatformTest::TearDown();
  }

  // The items that a search by action finds.
  DataValue Find(const char* app_key, DataValue query) {
    // The search's return value is dropped, so callers check the count before they dereference
    // element(0). A null app_key searches all app keys.
    DataValue result;
    module_.app_search_by_action(app_key, std::move(query), &result);
    return result;
  }

  LoadedModule module_;
};

TEST_F(Dispatch, FoundItemGoesToItsHandler) {
  module_.Register("Tools", "Sharer", {"Share"}, &RecordHandler);
  DataValue items = Find("Sharer", Obj({{"Share", Str("hello")}}));
  ASSERT_EQ(module_.get_app_list_count(items), 1);
  EXPECT_TRUE(module_.app_request(*items.element(0), 42, &RecordCallback));
  ASSERT_EQ(HandlerCalls().size(), 1u);
  EXPECT_EQ(HandlerCalls()[0].cookie, 42u);
  EXPECT_EQ(HandlerCalls()[0].data, Obj({{"Share", Str("hello")}}));
  // A request goes either to the app's handler or to the host's callback. Here the handler took
  // it, so the callback must stay silent.
  EXPECT_TRUE(CallbackCalls().empty());
}

TEST_F(Dispatch, NullCallbackServesNothing) {
  module_.Register("Tools", "Sharer", {"Share"}, &RecordHandler);
  DataValue items = Find("Sharer", Obj({{"Share", Str("hello")}}));
  // The callback is required even for an app whose own handler would serve the request, and the
  // refusal comes before that handler runs.
  EXPECT_FALSE(module_.app_request(*items.element(0), 1, nullptr));
  EXPECT_TRUE(HandlerCalls().empty());
}

TEST_F(Dispatch, SameHandlerForTwoAppsSharesItsIdentifier) {
  module_.Register("Tools", "A", {"Go"}, &RecordHandler);
  module_.Register("Tools", "B", {"Go"}, &RecordHandler);
  module_.Register("Tools", "C", {"Go"}, nullptr);
  DataValue items = Find(nullptr, Obj({{"Go", Int(1)}}));
  ASSERT_EQ(module_.get_app_list_count(items), 3);
  // The identifier belongs to the function and not to the registration: A and B share one, and the
  // browser's different handler has another.
  int32_t a = items.element(0)->find("AppHanler")->asInt();
  EXPECT_NE(a, 0);
  EXPECT_EQ(items.element(1)->find("AppHanler")->asInt(), a);
  EXPECT_NE(
      items.element(0)->find("AppHanler")->asInt(),
      Find("NimboBrowser", Obj({{"OpenUrl", Str("u")}})).element(0)->find("AppHanler")->asInt());
  // An app without a handler reports 0, and its request calls nothing.
  EXPECT_EQ(items.element(2)->find("AppHanler")->asInt(), 0);
  // The request is accepted although nothing runs. Type 3 keeps it away from the host's callback,
  // and 0 means that there is no handler to call.
  EXPECT_TRUE(module_.app_request(*items.element(2), 1, &RecordCallback));
  EXPECT_TRUE(HandlerCalls().empty());
  EXPECT_TRUE(CallbackCalls().empty());
}

TEST_F(Dispatch, CodeRegisteredItemDescribesItself) {
  module_.Register("Tools", "Sharer", {"Share"}, &RecordHandler, "Shares things");
  DataValue items = Find("Sharer", Obj({{"Share", Int(1)}}));
  // Starting values that differ from the expected ones show that each output is really written,
  // even where the result is 0 or an empty string.
  int32_t id = -1, type = -1;
  std::string des, name = "x", view = "x";
  ASSERT_TRUE(module_.get_app_info(items, 0, &id, &des, &name, &view, &type));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(des, "Shares things");
  EXPECT_EQ(name, "");
  EXPECT_EQ(view, "");
  EXPECT_EQ(type, 3);
}

TEST_F(Dispatch, HostAppsGoToTheCallback) {
  // Built by hand, with no search before it and no AppHanler member. Type 0 sends it to the host's
  // callback.
  DataValue request = Obj({{"AppID", Int(101)},
                           {"AppType", Int(0)},
                           {"AppName", Str("Notes")},
                           {"AppView", Str("main")},
                           {"Data", Obj({{"k", Int(1)}})}});
  EXPECT_TRUE(module_.app_request(request, 7, &RecordCallback));
  ASSERT_EQ(CallbackCalls().size(), 1u);
  EXPECT_EQ(CallbackCalls()[0].served, 1);
  EXPECT_EQ(CallbackCalls()[0].cookie, 7u);
  EXPECT_EQ(CallbackCalls()[0].app_id, 101);
  EXPECT_EQ(CallbackCalls()[0].path, "platformmisc:NimboApp/Notes.app");
  EXPECT_EQ(CallbackCalls()[0].view, "main");
  EXPECT_EQ(CallbackCalls()[0].app_type, 0);
  EXPECT_EQ(CallbackCalls()[0].data, Obj({{"k", Int(1)}}));
}

TEST_F(Dispatch, RejectionsReachTheCallback) {
  // Four reasons for refusal: no Data, Data that is a list, a name that climbs out of the app
  // folder, and a request that is not an object.
  for (DataValue request : {Obj({{"AppName", Str("Notes")}}),
                            Obj({{"AppName", Str("Notes")}, {"Data", List({Int(1)})}}),
                            Obj({{"AppName", Str("../Notes")}, {"Data", Obj({{"k", Int(1)}})}}),
                            Str("not a request")}) {
    // The list is shared by the rounds, so without this the count of 1 would hold only for the
    // first.
    CallbackCalls().clear();
    EXPECT_FALSE(module_.app_request(request, 3, &RecordCallback));
    ASSERT_EQ(CallbackCalls().size(), 1u);
    EXPECT_EQ(CallbackCalls()[0].served, 0);
    EXPECT_EQ(CallbackCalls()[0].cookie, 3u);
    // Absent, which is different from an empty string: on a refusal the host gets no path and no
    // view.
    EXPECT_EQ(CallbackCalls()[0].path, std::nullopt);
    EXPECT_EQ(CallbackCalls()[0].view, std::nullopt);
    EXPECT_TRUE(CallbackCalls()[0].data.isNull());
  }
}

// A handler that searches and registers while it runs.
bool ReentrantHandler(uint32_t cookie, DataValue data) {
  DataValue found;
  // If the module held a non-recursive lock while calling a handler, this search would hang.
  bool ok = g_module->app_search_by_action("Sharer", data, &found);
  g_module->Register("Tools", "Late", {"Late"});
  // Stores the search result in place of the request's data, so that the test can count the items
  // after the handler has returned.
  HandlerCalls().push_back({cookie, ok ? found : DataValue()});
  return true;
}

TEST_F(Dispatch, HandlerMayCallTheExports) {
  module_.Register("Tools", "Sharer", {"Share"}, &ReentrantHandler);
  DataValue items = Find("Sharer", Obj({{"Share", Int(1)}}));
  ASSERT_TRUE(module_.app_request(*items.element(0), 5, &RecordCallback));
  ASSERT_EQ(HandlerCalls().size(), 1u);
  // The items found inside the handler are still readable after the request has ended, and the app
  // registered there stays registered.
  EXPECT_EQ(module_.get_app_list_count(HandlerCalls()[0].data), 1);
  EXPECT_EQ(module_.MetaNames("Tools", "Late"), std::vector<std::string>{"Late"});
}

// A callback that hands a further request back while it runs.
void ReentrantCallback(int32_t served, uint32_t cookie, int32_t app_id, const char* path,
                       const char* view, int32_t app_type, DataValue data) {
  // Records before going deeper, so the calls are listed from the outermost to the innermost.
  RecordCallback(served, cookie, app_id, path, view, app_type, data);
  // The cookie counts the remaining depth, and 0 ends the recursion.
  if (cookie == 0) return;
  DataValue again = Obj({{"AppName", Str("Inner")}, {"Data", data}});
  g_module->app_request(again, cookie - 1, &ReentrantCallback);
}

TEST_F(Dispatch, CallbackMayCallTheExports) {
  DataValue request = Obj({{"AppName", Str("Outer")}, {"Data", Obj({{"k", Int(1)}})}});
  EXPECT_TRUE(module_.app_request(request, 2, &ReentrantCallback));
  // Cookie 2 is the Outer request, and 1 and 0 are the two Inner ones made from inside the
  // callbacks, which makes three calls.
  ASSERT_EQ(CallbackCalls().size(), 3u);
  EXPECT_EQ(CallbackCalls()[0].path, "platformmisc:NimboApp/Outer.app");
  EXPECT_EQ(CallbackCalls()[1].path, "platformmisc:NimboApp/Inner.app");
  EXPECT_EQ(CallbackCalls()[2].cookie, 0u);
}

}  // namespace
}  // namespace tessel::testing
