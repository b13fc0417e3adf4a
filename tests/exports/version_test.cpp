// <tessel/version.h> carries the project's version, in numbers and as text.

#include "tessel/version.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Version, TextIsTheNumbersJoinedByDots) {
  const std::string joined = std::to_string(TESSEL_VERSION_MAJOR) + "." +
                             std::to_string(TESSEL_VERSION_MINOR) + "." +
                             std::to_string(TESSEL_VERSION_PATCH);
  EXPECT_EQ(joined, TESSEL_VERSION_STRING);
}

TEST(Version, IsTheProjectVersion) {
  EXPECT_STREQ(TESSEL_VERSION_STRING, TESSEL_PROJECT_VERSION);
}

// Usable in the preprocessor, where a host picks code by version.
#if TESSEL_VERSION_MAJOR * 100 + TESSEL_VERSION_MINOR < 2
#error "the version macros must be plain numbers"
#endif

}  // namespace
