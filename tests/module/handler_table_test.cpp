/*
 * Checks the mapping between handler addresses and 32-bit identifiers in both directions: the
 * identifier File returns must lead Lookup back to the same function and match what IdentifierOf
 * gives. Zero and null stand for nothing on either side. Each test builds its own table, and the
 * last one shares its table between threads.
 */
#include "module/handler_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tessel::internal {
namespace {

// The handlers are compared by address and not called here. Distinct functions have distinct
// addresses, even two with equal bodies.
bool HandlerA(uint32_t, DataValue) {
  return true;
}
bool HandlerB(uint32_t, DataValue) {
  return false;
}
bool HandlerC(uint32_t, DataValue) {
  return true;
}

TEST(HandlerTable, GivesEachHandlerItsOwnNonZeroIdentifier) {
  HandlerTable table;
  uint32_t a = table.File(&HandlerA);
  uint32_t b = table.File(&HandlerB);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(table.Lookup(a), &HandlerA);
  EXPECT_EQ(table.Lookup(b), &HandlerB);
  EXPECT_EQ(table.IdentifierOf(&HandlerA), a);
  EXPECT_EQ(table.IdentifierOf(&HandlerB), b);
}

TEST(HandlerTable, FilingAgainKeepsTheRecord) {
  HandlerTable table;
  uint32_t first = table.File(&HandlerA);
  EXPECT_EQ(table.File(&HandlerA), first);
  uint32_t other = table.File(&HandlerB);
  EXPECT_EQ(table.File(&HandlerA), first);
  EXPECT_EQ(table.Lookup(first), &HandlerA);
  EXPECT_EQ(table.Lookup(other), &HandlerB);
}

TEST(HandlerTable, NullAndUnknownIdentifiersYieldNothing) {
  HandlerTable table;
  EXPECT_EQ(table.File(nullptr), 0u);
  EXPECT_EQ(table.IdentifierOf(nullptr), 0u);
  EXPECT_EQ(table.Lookup(0), nullptr);
  uint32_t a = table.File(&HandlerA);
  EXPECT_EQ(table.Lookup(0), nullptr);
  // Only one handler is filed, so a + 1 was never given out.
  EXPECT_EQ(table.Lookup(a + 1), nullptr);
  EXPECT_EQ(table.Lookup(0xFFFFFFFFu), nullptr);
}

TEST(HandlerTable, UnfiledHandlerHasNoIdentifierWithWideAddresses) {
  if (sizeof(AppHandler) <= 4) GTEST_SKIP() << "the address is the identifier here";
  HandlerTable table;
  table.File(&HandlerA);
  EXPECT_EQ(table.IdentifierOf(&HandlerC), 0u);
}

TEST(HandlerTable, FilingAndLookupRunConcurrently) {
  HandlerTable table;
  AppHandler handlers[] = {&HandlerA, &HandlerB, &HandlerC};
  std::atomic<bool> wrong{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // The offset t staggers the threads: 0 and 3 start with HandlerA, 1 and 4 with HandlerB, 2
        // and 5 with HandlerC, so first filings of one handler can collide.
        AppHandler h = handlers[(t + i) % 3];
        uint32_t id = table.File(h);
        if (id == 0 || table.Lookup(id) != h || table.IdentifierOf(h) != id) wrong = true;
      }
    });
  }
  // The threads hold references to these locals, so they must end before the test reads the
  // results or returns.
  for (auto& th : threads) th.join();
  EXPECT_FALSE(wrong);
  // Three handlers, three distinct records.
  EXPECT_NE(table.IdentifierOf(&HandlerA), table.IdentifierOf(&HandlerB));
  EXPECT_NE(table.IdentifierOf(&HandlerB), table.IdentifierOf(&HandlerC));
  EXPECT_NE(table.IdentifierOf(&HandlerA), table.IdentifierOf(&HandlerC));
}

}  // namespace
}  // namespace tessel::internal
