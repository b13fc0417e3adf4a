// Arbitrary bytes as an AppRegisterInfo block through xnAppRegister. Texts
// need not end inside their fields and actionCount may be anything; the
// module reads each text to the end of its field at most and 64 action slots
// at most. The block's handler field is replaced by one of two real handlers
// or null, picked by its first byte. Each registration is held to the
// reference registry through the meta list query.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/fuzz_platform.h"
#include "support/reference_registry.h"
#include "support/same_value.h"
#include "tessel/tessel.h"

namespace {

using tessel::AppRegisterInfo;
using tessel::DataValue;
using tessel::fuzzing::ReferenceEntry;

tessel::fuzzing::ReferenceRegistry g_reference;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "registration fuzzer: %s\n", what);
    std::abort();
  }
}

bool TESSEL_CALL FirstHandler(uint32_t, DataValue) {
  return true;
}
bool TESSEL_CALL SecondHandler(uint32_t, DataValue) {
  return false;
}

std::string FieldText(const char* field, size_t width) {
  return std::string(field, strnlen(field, width));
}

// Groups with more entries than this are not read back.
constexpr size_t kReadBackLimit = 32;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tessel::fuzzing::SetUpScratchPlatform();
  DataValue names;
  xnQueryAppMetaList("Global", "NimboBrowser", 1, &names);  // creates the state
  ReferenceEntry builtin;
  builtin.meta_list = {"OpenUrl"};
  builtin.disp_type = 3;
  g_reference.Register("Global", "NimboBrowser", builtin);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Heap storage of exactly the block's size, so that any read past it is
  // seen by AddressSanitizer.
  auto* info = static_cast<AppRegisterInfo*>(std::malloc(sizeof(AppRegisterInfo)));
  std::memset(info, 0, sizeof *info);
  std::memcpy(info, data, size < sizeof *info ? size : sizeof *info);
  uint8_t pick = reinterpret_cast<const uint8_t*>(&info->handler)[0] % 3;
  info->handler = pick == 0 ? nullptr : pick == 1 ? FirstHandler : SecondHandler;

  ReferenceEntry entry;
  entry.des = FieldText(info->des, sizeof info->des);
  entry.disp_type = 3;
  uint32_t slots = info->actionCount < 64 ? info->actionCount : 64;
  for (uint32_t i = 0; i < slots; ++i) entry.meta_list.push_back(FieldText(info->actions[i], 16));
  std::string group = FieldText(info->group, sizeof info->group);
  std::string app_key = FieldText(info->appKey, sizeof info->appKey);
  std::vector<std::string> actions = entry.meta_list;

  Require(xnAppRegister(info), "xnAppRegister returned false");
  std::free(info);

  // The reference holds every entry of a group until the group passes the
  // limit; from then on that group is never read back, and only counted, so
  // that the cost of one input does not grow with the whole run.
  static std::map<std::string, size_t> group_entries;
  if (++group_entries[group] <= kReadBackLimit) g_reference.Register(group, app_key, entry);

  // "group.appKey" in one text is split by the query itself, the same way in
  // both; names with a zero byte inside cannot be asked for.
  std::string asked = group.substr(0, group.find('.'));
  if (group_entries[asked] <= kReadBackLimit) {
    DataValue got, want;
    Require(xnQueryAppMetaList(group.c_str(), app_key.c_str(), 3, &got), "meta query");
    g_reference.QueryMetaList(group.c_str(), app_key.c_str(), 3, &want);
    Require(tessel::fuzzing::SameValue(got, want),
            "meta names after registration differ from the reference");
  }

  // The new entry is found by its own first action under its app key. The
  // search walks every group, so only early in a run.
  static size_t registrations = 0;
  if (++registrations < 5000 && !actions.empty() && !app_key.empty()) {
    DataValue query, found;
    query.member(actions.front()) = 1;
    Require(xnAppSearchByAction(app_key.c_str(), query, &found), "own action not found");
  }
  return 0;
}
