#include "input_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host_inputs.h"

namespace tessel::cli {
namespace {

// Up to the bound is read whole; one byte more is refused with the bound
// named, standard input being named as such.
TEST(InputFilesTest, ReadBoundedStopsPastTheLimit) {
  std::istringstream exact(std::string(70000, 'x'));
  EXPECT_EQ(ReadBounded(exact, "f.json", 70000).size(), 70000u);
  std::istringstream over(std::string(70001, 'x'));
  try {
    ReadBounded(over, "-", 70000);
    FAIL() << "read past the limit";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "cannot read standard input: longer than 70000 bytes, the most tessel reads");
  }
  std::istringstream empty("");
  EXPECT_EQ(ReadBounded(empty, "-", 0), "");
}

}  // namespace
}  // namespace tessel::cli
