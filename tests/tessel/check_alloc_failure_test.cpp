// The linter running out of memory at every allocation in turn: the failure
// comes out as std::bad_alloc, never as a verdict on the file, and leaves
// nothing behind; read again, the file gives the same findings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/config_check.h"
#include "support/failing_allocator.h"

namespace tessel::cli {
namespace {

std::vector<std::string> Findings(const ConfigCheck& check) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : check.diagnostics) {
    lines.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
  }
  return lines;
}

TEST(CheckAllocationFailure, FailsAsSuchAndLeavesNothing) {
  // Findings at every level and across the file, a file the parser reads as
  // it streams, one it leaves to the whole parse (a prefix), and a malformed
  // one.
  const std::string items =
      "<G.x><K><I><App id='1' name='a' disptype='3'/><MetaList><T/><T/></MetaList></I>"
      "<I><App id='1x' nme='b'/><MetaList><T/></MetaList></I></K><E/></G.x>"
      "<H><App/><K><Item><Ap/></Item></K></H>";
  for (const std::string& xml :
       {"<C>" + items + "</C>", "<C xmlns:p='urn:x'><p:G/>" + items + "</C>",
        "<C>" + items + "<G><K><I a='&'/></K></G></C>"}) {
    const std::vector<std::string> expected = Findings(CheckMetaAppConfig(xml));
    ASSERT_FALSE(expected.empty());
    const testing::WalkReport report = testing::WalkAllocationFailures(
        [] { return ConfigCheck(); },
        [&](ConfigCheck& check) { check = CheckMetaAppConfig(xml, CheckedItems::kCounted); },
        [&](const ConfigCheck& check, bool threw) {
          if (!threw) {
            EXPECT_EQ(Findings(check), expected) << xml;
          }
        });
    EXPECT_GT(report.points, 10u) << xml;
    EXPECT_TRUE(report.swallowed.empty()) << xml;
    EXPECT_TRUE(report.unbalanced.empty()) << xml;
  }
}

}  // namespace
}  // namespace tessel::cli
