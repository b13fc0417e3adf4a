// Writes one JSON object with its members in the order they are added, for
// the documents that tessel prints: on one line, or indented by `indent`
// spaces per level, the object itself at `level` (a nested one is written
// by a JsonObjectText one level deeper).

#ifndef TESSEL_TOOLS_TESSEL_CLI_JSON_OBJECT_TEXT_H_
#define TESSEL_TOOLS_TESSEL_CLI_JSON_OBJECT_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json_writer.h"
#include "tessel/data_value.h"

namespace tessel::cli {

class JsonObjectText {
 public:
  explicit JsonObjectText(unsigned indent = 0, unsigned level = 0) : layout_{indent, level} {}

  // `json` is a JSON text already.
  JsonObjectText& Raw(std::string_view key, std::string_view json);
  JsonObjectText& Value(std::string_view key, const DataValue& v);
  JsonObjectText& Boolean(std::string_view key, bool b);
  JsonObjectText& Integer(std::string_view key, int64_t n);
  // nullopt is written as null.
  JsonObjectText& String(std::string_view key, const std::optional<std::string>& bytes);
  JsonObjectText& Strings(std::string_view key, const std::vector<std::string>& list);

  std::string Text() const;

 private:
  std::string& Next(std::string_view key);
  internal::JsonLayout layout_;
  std::string text_ = "{";
};

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_JSON_OBJECT_TEXT_H_
