// Shorthands for building DataValues in tests: Obj({{"k", Int(1)}}),
// List({Str("a"), Null()}).

#ifndef TESSEL_TESTS_SUPPORT_VALUES_H_
#define TESSEL_TESTS_SUPPORT_VALUES_H_

#include <initializer_list>
#include <string_view>
#include <utility>

#include "tessel/data_value.h"

namespace tessel::testing {

inline DataValue Null() {
  return DataValue();
}
inline DataValue Int(int32_t i) {
  return DataValue(i);
}
inline DataValue Num(double d) {
  return DataValue(d);
}
inline DataValue Bool(bool b) {
  return DataValue(b);
}
inline DataValue Str(std::string_view s) {
  return DataValue(s);
}

// Builds an array value with named members. The members are written one by one in the order given,
// so a key given twice ends with its later value.
inline DataValue Obj(std::initializer_list<std::pair<std::string_view, DataValue>> members) {
  DataValue v;
  // Done before the loop so that an empty list still gives an array value, where a default
  // DataValue would stay null.
  v.ensureArray();
  for (const auto& [key, value] : members) v.member(key) = value;
  return v;
}

inline DataValue List(std::initializer_list<DataValue> elements) {
  DataValue v;
  v.ensureArray();
  // Writing at the index equal to the current size appends an element.
  for (const auto& e : elements) v.at(static_cast<uint32_t>(v.size())) = e;
  return v;
}

// An array value with both parts.
inline DataValue Both(std::initializer_list<std::pair<std::string_view, DataValue>> members,
                      std::initializer_list<DataValue> elements) {
  // Obj already leaves an array value, so elements can be appended without another ensureArray.
  DataValue v = Obj(members);
  for (const auto& e : elements) v.at(static_cast<uint32_t>(v.size())) = e;
  return v;
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_VALUES_H_
