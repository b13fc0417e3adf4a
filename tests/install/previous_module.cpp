// The module as a host built against the previous binary interface saw it: a
// libtessel whose SONAME is that interface's, with one of the exports. The
// host linked against it records that SONAME and nothing else of it.

#include <tessel/tessel.h>

int32_t xnGetAppListCount(tessel::DataValue) {
  return -1;
}
