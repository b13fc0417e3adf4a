#include "cli/json_object_text.h"

#include "data/json_writer.h"

namespace tessel::cli {

using internal::AppendJsonString;

std::string& JsonObjectText::Next(std::string_view key) {
  if (text_.size() > 1) {
    internal::AppendSeparator(text_, layout_, layout_.level + 1);
  } else {
    internal::AppendLineBreak(text_, layout_, layout_.level + 1);
  }
  AppendJsonString(text_, key);
  text_ += ": ";
  return text_;
}

JsonObjectText& JsonObjectText::Raw(std::string_view key, std::string_view json) {
  Next(key) += json;
  return *this;
}

JsonObjectText& JsonObjectText::Value(std::string_view key, const DataValue& v) {
  internal::AppendJson(Next(key), v, {layout_.indent, layout_.level + 1});
  return *this;
}

JsonObjectText& JsonObjectText::Boolean(std::string_view key, bool b) {
  Next(key) += b ? "true" : "false";
  return *this;
}

JsonObjectText& JsonObjectText::Integer(std::string_view key, int64_t n) {
  Next(key) += std::to_string(n);
  return *this;
}

JsonObjectText& JsonObjectText::String(std::string_view key,
                                       const std::optional<std::string>& bytes) {
  std::string& out = Next(key);
  if (bytes) {
    AppendJsonString(out, *bytes);
  } else {
    out += "null";
  }
  return *this;
}

JsonObjectText& JsonObjectText::Strings(std::string_view key,
                                        const std::vector<std::string>& list) {
  std::string& out = Next(key);
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      internal::AppendSeparator(out, layout_, layout_.level + 2);
    } else {
      internal::AppendLineBreak(out, layout_, layout_.level + 2);
    }
    AppendJsonString(out, list[i]);
  }
  if (!list.empty()) internal::AppendLineBreak(out, layout_, layout_.level + 1);
  out += ']';
  return *this;
}

std::string JsonObjectText::Text() const {
  std::string out = text_;
  if (out.size() > 1) internal::AppendLineBreak(out, layout_, layout_.level);
  return out + "}";
}

}  // namespace tessel::cli
