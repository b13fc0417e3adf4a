// The meta names of a value: the member names that the searches match
// against the entries' MetaList.

#ifndef TESSEL_SRC_LOOKUP_META_NAMES_H_
#define TESSEL_SRC_LOOKUP_META_NAMES_H_

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tessel/data_value.h"

namespace tessel {

// Distinct names in the order of their first appearance, with the position
// of each name at hand, so that a query of many names costs what it holds.
class MetaNames {
 public:
  MetaNames() = default;
  MetaNames(std::initializer_list<std::string> names) {
    for (const std::string& name : names) Add(name);
  }
  // Movable only: the positions view the names' own bytes, which a deque
  // keeps in place as it grows and as it moves.
  MetaNames(const MetaNames&) = delete;
  MetaNames& operator=(const MetaNames&) = delete;
  MetaNames(MetaNames&&) = default;
  MetaNames& operator=(MetaNames&&) = default;

  // Appends `name` unless it is there already.
  void Add(std::string name);

  // The position of `name`, or npos.
  static constexpr uint32_t npos = UINT32_MAX;
  uint32_t PositionOf(std::string_view name) const;

  std::deque<std::string>::const_iterator begin() const { return names_.begin(); }
  std::deque<std::string>::const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const std::string& operator[](std::size_t i) const { return names_[i]; }

 private:
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, uint32_t> positions_;
};

// For an array value with keyed members: each member k (in key order) gives
// its family; otherwise each sequence element that is an array value with
// keyed members gives the family of its first member. The family of k and v:
// k + "." + k2 for each member k2 of v, then k + "." + k3 for each member k3
// of each array element of v, then k itself. Anything else gives no names.
// Reads the value only.
MetaNames CollectMetaNames(const DataValue& value);

}  // namespace tessel

#endif  // TESSEL_SRC_LOOKUP_META_NAMES_H_
