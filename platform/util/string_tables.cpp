/*
 * Keeps the string tables, a map from table name to a map from id to text, behind one mutex. The
 * state is built on first use with the default tables; the host can then replace everything or set
 * single texts, and lookups see the change at once.
 */
#include "util/string_tables.h"

#include <mutex>
#include <utility>

namespace nimbo::internal {
namespace {

// The messenger's navigation page, which opens the address in {URL} after
// checking the signing properties.
constexpr const char* kNavigateTemplate = "https://nav.nimbo.example/jump?url={URL}{&uid,ts,sig}";

struct Guarded {
  std::mutex mutex;
  control::StringTables tables = DefaultTables();
};

Guarded& State() {
  static Guarded state;
  return state;
}

}  // namespace

control::StringTables DefaultTables() {
  return {{"platform", {{"NavigateUrlPt2Nimbo", kNavigateTemplate}}}};
}

std::optional<std::string> LookUpString(const std::string& table, const std::string& id) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto found_table = state.tables.find(table);
  if (found_table == state.tables.end()) return std::nullopt;
  const auto found = found_table->second.find(id);
  if (found == found_table->second.end()) return std::nullopt;
  // Returns a copy made under the lock, so replacing the tables later cannot invalidate it.
  return found->second;
}

void ReplaceTables(control::StringTables tables) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Nothing is merged: defaults that the new tables lack are gone.
  state.tables = std::move(tables);
}

void SetTableString(const std::string& table, const std::string& id, const std::string& text) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Creates the table and the entry if they are missing, and leaves the other entries as they
  // were.
  state.tables[table][id] = text;
}

}  // namespace nimbo::internal
