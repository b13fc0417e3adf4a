// Request dispatch and the list accessors on their own.

#include "lookup/dispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/recorded_requests.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

// Checks where a request ends up: with a filed handler, with the callback, or refused through the
// callback. The fixture files RecordHandler in a table of its own and keeps the id, which the
// tests put into requests under "AppHanler". RecordHandler and RecordCallback log their calls in
// lists shared by the tests, so SetUp clears them first and the tests then read back what arrived.
// The ListAccessors tests need no fixture: they pass values straight to GetAppListCount and
// GetAppInfo and look at the results.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetRecordedCalls();
    handler_id_ = handlers_.File(&RecordHandler);
  }

  HandlerTable handlers_;
  uint32_t handler_id_ = 0;
};

TEST_F(Dispatch, TypeThreeGoesToTheFiledHandler) {
  DataValue request = Obj({{"AppType", Int(3)},
                           {"AppHanler", Int(static_cast<int32_t>(handler_id_))},
                           {"Data", Obj({{"OpenUrl", Str("u")}})}});
  EXPECT_TRUE(DispatchRequest(request, 77, &RecordCallback, handlers_));
  ASSERT_EQ(HandlerCalls().size(), 1u);
  EXPECT_EQ(HandlerCalls()[0].cookie, 77u);
  EXPECT_EQ(HandlerCalls()[0].data, Obj({{"OpenUrl", Str("u")}}));
  EXPECT_TRUE(CallbackCalls().empty());
}

// Both the type and the handler id are given as text here, and the spaces around the 3 do not stop
// it from matching.
TEST_F(Dispatch, TypeAsStringReadsAsNumber) {
  DataValue request = Obj({{"AppType", Str(" 3 ")},
                           {"AppHanler", Str(std::to_string(handler_id_))},
                           {"Data", Obj({{"k", Int(1)}})}});
  EXPECT_TRUE(DispatchRequest(request, 1, &RecordCallback, handlers_));
  EXPECT_EQ(HandlerCalls().size(), 1u);
  EXPECT_TRUE(CallbackCalls().empty());
}

TEST_F(Dispatch, TypeThreeWithoutKnownHandlerCallsNothing) {
  // Zero, the id after the only one filed, and a negative id all miss the table. The request still
  // counts as dispatched: the result is true, and the callback is not used as a fallback.
  for (int32_t id : {0, static_cast<int32_t>(handler_id_ + 1), -1}) {
    DataValue request =
        Obj({{"AppType", Int(3)}, {"AppHanler", Int(id)}, {"Data", Obj({{"k", Int(1)}})}});
    EXPECT_TRUE(DispatchRequest(request, 1, &RecordCallback, handlers_)) << id;
  }
  EXPECT_TRUE(HandlerCalls().empty());
  EXPECT_TRUE(CallbackCalls().empty());
}

// The name "Notes" becomes the path "platformmisc:NimboApp/Notes.app", while id, view, type and
// data reach the callback as given, with served set to 1.
TEST_F(Dispatch, OtherTypesGoToTheCallbackWithThePackagePath) {
  DataValue request = Obj({{"AppID", Int(101)},
                           {"AppName", Str("Notes")},
                           {"AppView", Str("main")},
                           {"AppType", Int(0)},
                           {"AppHanler", Int(static_cast<int32_t>(handler_id_))},
                           {"Data", Obj({{"k", Int(1)}})}});
  EXPECT_TRUE(DispatchRequest(request, 9, &RecordCallback, handlers_));
  ASSERT_EQ(CallbackCalls().size(), 1u);
  const CallbackCall& call = CallbackCalls()[0];
  EXPECT_EQ(call.served, 1);
  EXPECT_EQ(call.cookie, 9u);
  EXPECT_EQ(call.app_id, 101);
  EXPECT_EQ(call.path, "platformmisc:NimboApp/Notes.app");
  EXPECT_EQ(call.view, "main");
  EXPECT_EQ(call.app_type, 0);
  EXPECT_EQ(call.data, Obj({{"k", Int(1)}}));
  // A handler named in a request of another type is not called.
  EXPECT_TRUE(HandlerCalls().empty());
}

// Only "Data" is needed for a request to be served. A missing type goes to the callback too, and a
// missing name leaves nothing between the folder and ".app".
TEST_F(Dispatch, MissingNameGivesBarePath) {
  EXPECT_TRUE(
      DispatchRequest(Obj({{"Data", Obj({{"k", Int(1)}})}}), 0, &RecordCallback, handlers_));
  ASSERT_EQ(CallbackCalls().size(), 1u);
  EXPECT_EQ(CallbackCalls()[0].path, "platformmisc:NimboApp/.app");
  EXPECT_EQ(CallbackCalls()[0].view, "");
}

TEST_F(Dispatch, RequestsWithoutUsableDataOrWithAnUnsafeNameAreRejected) {
  struct Case {
    const char* what;
    DataValue request;
  };
  // Usable data, so that in the cases holding it the name alone causes the refusal.
  DataValue data = Obj({{"k", Int(1)}});
  // The NUL case passes its length, 4, so that the name keeps the byte and the "x" after it
  // instead of ending at "ok".
  const Case cases[] = {
      {"no Data", Obj({{"AppName", Str("Notes")}, {"AppID", Int(4)}})},
      {"Data a plain list", Obj({{"Data", List({Int(1)})}})},
      {"Data a string", Obj({{"Data", Str("x")}})},
      {"Data an empty table", Obj({{"Data", Obj({})}})},
      {"request not an array", Str("request")},
      {"request null", Null()},
      {"name with ..", Obj({{"AppName", Str("../../evil")}, {"Data", data}})},
      {"name with a colon", Obj({{"AppName", Str("C:evil")}, {"Data", data}})},
      {"name from the root", Obj({{"AppName", Str("/evil")}, {"Data", data}})},
      {"name with a NUL", Obj({{"AppName", Str(std::string_view("ok\0x", 4))}, {"Data", data}})},
      {"type three with an unsafe name", Obj({{"AppName", Str("..\\x")},
                                              {"AppType", Int(3)},
                                              {"AppHanler", Int(static_cast<int32_t>(handler_id_))},
                                              {"Data", data}})},
  };
  for (const Case& c : cases) {
    // The log outlives a single dispatch, so without this the count of 1 below would fail from the
    // second case on.
    CallbackCalls().clear();
    EXPECT_FALSE(DispatchRequest(c.request, 5, &RecordCallback, handlers_)) << c.what;
    ASSERT_EQ(CallbackCalls().size(), 1u) << c.what;
    const CallbackCall& call = CallbackCalls()[0];
    EXPECT_EQ(call.served, 0) << c.what;
    EXPECT_EQ(call.cookie, 5u) << c.what;
    // A refusal passes on the cookie but nothing else from the request: the first case has AppID
    // 4, yet the callback gets 0.
    EXPECT_EQ(call.app_id, 0) << c.what;
    EXPECT_EQ(call.path, std::nullopt) << c.what;
    EXPECT_EQ(call.view, std::nullopt) << c.what;
    EXPECT_EQ(call.app_type, 0) << c.what;
    EXPECT_TRUE(call.data.isNull()) << c.what;
  }
  // The last case names a filed handler under type 3, so an unsafe name is refused even where no
  // path would be built from it.
  EXPECT_TRUE(HandlerCalls().empty());
}

TEST(ListAccessors, CountOnlyArrays) {
  EXPECT_EQ(GetAppListCount(Null()), -1);
  EXPECT_EQ(GetAppListCount(Str("x")), -1);
  EXPECT_EQ(GetAppListCount(Int(3)), -1);
  // A table with members but no elements is still an array, so it counts 0 rather than -1. With
  // both parts, only the elements count: 2 here, not 3.
  EXPECT_EQ(GetAppListCount(Obj({{"k", Int(1)}})), 0);
  EXPECT_EQ(GetAppListCount(Both({{"k", Int(1)}}, {Int(1), Int(2)})), 2);
}

TEST(ListAccessors, InfoReadsOneItem) {
  DataValue list = List({Obj({{"AppID", Int(1)}}), Obj({{"AppID", Int(2)},
                                                        {"AppName", Str("n")},
                                                        {"AppView", Str("v")},
                                                        {"AppType", Str("4")}})});
  // Starting values that differ from every expected result show that each output was written. The
  // item has no description, so des must go from "old" to empty, and the type given as "4" must
  // read as 4.
  int32_t id = -9;
  int32_t type = -9;
  std::string des = "old", name = "old", view = "old";
  ASSERT_TRUE(GetAppInfo(list, 1, &id, &des, &name, &view, &type));
  EXPECT_EQ(id, 2);
  EXPECT_EQ(des, "");
  EXPECT_EQ(name, "n");
  EXPECT_EQ(view, "v");
  EXPECT_EQ(type, 4);
}

TEST(ListAccessors, InfoOutOfRangeWritesNothing) {
  DataValue list = List({Obj({{"AppID", Int(1)}})});
  // With one element only index 0 is valid; 1 is the first past the end, and the two extremes
  // would expose a wrapped or truncated index.
  for (int32_t index : {-1, 1, INT32_MIN, INT32_MAX}) {
    int32_t id = -9, type = -9;
    std::string des = "d", name = "n", view = "v";
    EXPECT_FALSE(GetAppInfo(list, index, &id, &des, &name, &view, &type)) << index;
    EXPECT_EQ(id, -9);
    EXPECT_EQ(type, -9);
    EXPECT_EQ(des + name + view, "dnv");
  }
  int32_t id = -9, type = -9;
  std::string des, name, view;
  // A value that is not an array fails in the same way, even at index 0.
  EXPECT_FALSE(GetAppInfo(Str("x"), 0, &id, &des, &name, &view, &type));
  EXPECT_EQ(id, -9);
}

// Success depends on the index, not on what the element is: a string at index 0 gives true, and
// the outputs are overwritten with 0 and empty text rather than left alone.
TEST(ListAccessors, ElementThatIsNotATableReadsAsDefaults) {
  int32_t id = -9, type = -9;
  std::string des = "d", name = "n", view = "v";
  ASSERT_TRUE(GetAppInfo(List({Str("plain")}), 0, &id, &des, &name, &view, &type));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(des + name + view, "");
}

}  // namespace
}  // namespace tessel::internal
