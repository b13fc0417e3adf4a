// A second, deliberately plain implementation of the registry and its three
// searches and of request dispatch, written from the documented behaviour
// alone. The fuzzers and the stress test hold the module to it.

#ifndef TESSEL_FUZZ_SUPPORT_REFERENCE_REGISTRY_H_
#define TESSEL_FUZZ_SUPPORT_REFERENCE_REGISTRY_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::fuzzing {

struct ReferenceEntry {
  std::vector<std::string> meta_list;
  std::vector<std::string> ex_meta_list;
  int32_t id = 0;
  std::string des;
  std::string name;
  std::string view;
  int32_t disp_type = 0;
  uint32_t handler_id = 0;  // 0: no handler
};

// What one request is expected to do.
struct ExpectedDispatch {
  bool result = false;
  // Set when a code handler is called with (cookie, data).
  std::optional<uint32_t> handler_id;
  // Set when the callback is called.
  bool callback = false;
  int32_t served = 0;
  int32_t app_id = 0;
  std::optional<std::string> package_path;  // nullopt: a null pointer
  std::optional<std::string> view;
  int32_t app_type = 0;
  DataValue data;
};

class ReferenceRegistry {
 public:
  void Register(const std::string& group, const std::string& app_key, ReferenceEntry entry);
  // Handlers that dispatch can reach, by identifier.
  void FileHandler(uint32_t id) { handlers_.push_back(id); }

  bool Search(const DataValue& query, DataValue* result) const;
  bool SearchByAction(const char* app_key, const DataValue& query, DataValue* result) const;
  bool QueryMetaList(const char* group, const char* app_key, uint32_t flags,
                     DataValue* result) const;
  ExpectedDispatch Request(const DataValue& request, bool has_callback) const;

  size_t EntryCount(const std::string& group, const std::string& app_key) const;

 private:
  using Entries = std::vector<ReferenceEntry>;
  using AppKeys = std::map<std::string, Entries>;

  bool SearchByContext(const DataValue& query, DataValue* result) const;
  bool SearchGroup(const DataValue& value, DataValue* result, const std::string& group,
                   const std::string& app_key) const;
  bool SearchAll(const DataValue& query, DataValue* result) const;

  std::map<std::string, AppKeys> groups_;
  std::vector<uint32_t> handlers_;
};

// The building blocks, also for checks of their own.
std::vector<std::string> ReferenceMetaNames(const DataValue& value);
DataValue ReferenceResultData(const DataValue& value);
DataValue ReferenceResultItem(const ReferenceEntry& entry, const DataValue& data);
// "platformmisc:NimboApp/" + name + ".app"; requests whose name fails
// SafeAppName are rejected, whatever their type.
bool SafeAppName(const std::string& name);
std::string ReferencePackagePath(const std::string& name);

}  // namespace tessel::fuzzing

#endif  // TESSEL_FUZZ_SUPPORT_REFERENCE_REGISTRY_H_
