// A host that calls the module: built against the module of this build, and
// again against the previous binary interface's (previous_module.cpp), both
// run with only this build's library folder on their run path.

#include <tessel/data_value.h>
#include <tessel/tessel.h>

#include <cstdio>

int main() {
  const int32_t count = xnGetAppListCount(tessel::DataValue::list({1, 2, 3}));
  std::printf("soname host: %d elements\n", count);
  return count == 3 ? 0 : 1;
}
