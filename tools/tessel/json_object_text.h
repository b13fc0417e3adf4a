// Writes one JSON object with its members in the order they are added, for
// the documents that tessel prints.

#ifndef TESSEL_TOOLS_TESSEL_JSON_OBJECT_TEXT_H_
#define TESSEL_TOOLS_TESSEL_JSON_OBJECT_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::cli {

class JsonObjectText {
 public:
  // `json` is a JSON text already.
  JsonObjectText& raw(std::string_view key, std::string_view json);
  JsonObjectText& value(std::string_view key, const DataValue& v);
  JsonObjectText& boolean(std::string_view key, bool b);
  JsonObjectText& integer(std::string_view key, int64_t n);
  // nullopt is written as null.
  JsonObjectText& string(std::string_view key, const std::optional<std::string>& bytes);
  JsonObjectText& strings(std::string_view key, const std::vector<std::string>& list);

  std::string text() const { return text_ + "}"; }

 private:
  std::string& next(std::string_view key);
  std::string text_ = "{";
};

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_JSON_OBJECT_TEXT_H_
