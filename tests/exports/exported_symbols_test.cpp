/*
 * Runs nm on the built module and compares the set of defined dynamic symbols with the expected
 * export names, so a missing export and a stray one both fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every line of `nm -D --defined-only` names one defined dynamic symbol.
TEST(ExportedSymbols, ExactlyTheEightExports) {
  std::string command = std::string("nm -D --defined-only '") + TESSEL_MODULE_PATH + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // A failed nm run stops the test here with its output, before a partial list could be compared.
  // pclose must follow the read loop, which drains the pipe.
  ASSERT_EQ(pclose(pipe), 0) << output;

  std::set<std::string> names;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // The name is the text after the last space. On a line without a space, npos + 1 wraps to 0
    // and the whole line is kept.
    names.insert(line.substr(line.find_last_of(' ') + 1));
  }
  EXPECT_EQ(names, (std::set<std::string>{
                       "xnAppRegister", "xnAppRequest", "xnAppSearch", "xnAppSearchByAction",
                       "xnGetAppInfo", "xnGetAppListCount", "xnQueryAppMetaList", "xnTesselInit"}))
      << output;
}

}  // namespace
