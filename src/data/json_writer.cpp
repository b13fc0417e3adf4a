/*
 * Writes a value as JSON text appended to a string. Scalars go out at once, while each non-empty
 * array gets a frame on an explicit stack, so nesting depth uses heap memory and not the call
 * stack. A value with both elements and members becomes an object whose "[]" member holds the
 * elements, as in {"[]": [1, 2], "a": 3}. The frames hold iterators into the value, which must not
 * change during the writing.
 */
#include "json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "tessel/json.h"
#include "utf8.h"

namespace tessel::internal {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The member name under which an object holds the value's sequence.
constexpr std::string_view kSequenceKey = "[]";

void AppendNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Writes a scalar at once; for an array, writes its opening and returns the
// frame that walks the rest.
struct WriteFrame {
  DataValue::ConstIterator next_element{};
  DataValue::ConstIterator end_element{};
  DataValue::ConstMemberIterator next_member{};
  DataValue::ConstMemberIterator end_member{};
  // True while the elements are being walked; they come before the members.
  bool in_elements = false;
  bool has_members = false;
  // Shared by elements and members: writing an element clears it, so the first member after "[]"
  // still gets its separator.
  bool first = true;
  unsigned level = 0;  // of the array value itself
};

// Returns true only when `frame` was filled and must be pushed. Empty arrays are closed here, so a
// pushed frame has at least one child to write.
bool OpenValue(std::string& out, const DataValue& value, const JsonLayout& layout, unsigned level,
               WriteFrame& frame) {
  switch (value.type()) {
    case DataType::null:
      out += "null";
      return false;
    case DataType::boolean:
      out += value.boolValue() ? "true" : "false";
      return false;
    case DataType::integer:
      out += std::to_string(value.intValue());
      return false;
    case DataType::number:
      AppendNumber(out, value.numberValue());
      return false;
    case DataType::string:
      AppendJsonString(out, value.stringValue());
      return false;
    case DataType::array:
      break;
  }
  bool has_elements = value.size() > 0;
  bool has_members = value.keyCount() > 0;
  // Both kinds must be present for a clash; a table without elements may have a member named "[]"
  // and is written as a plain object.
  if (has_elements && has_members && value.contains(kSequenceKey)) {
    throw std::invalid_argument(
        "a value with elements and a member named \"[]\" has no JSON text: its elements are "
        "written under \"[]\"");
  }
  if (!has_elements && !has_members) {
    out += "[]";
    return false;
  }
  frame = WriteFrame{value.begin(),
                     value.end(),
                     value.membersBegin(),
                     value.membersEnd(),
                     has_elements,
                     has_members,
                     true,
                     level};
  if (!has_members) {
    out += '[';
    AppendLineBreak(out, layout, level + 1);
  } else if (!has_elements) {
    out += '{';
    AppendLineBreak(out, layout, level + 1);
  } else {
    out += '{';
    AppendLineBreak(out, layout, level + 1);
    AppendJsonString(out, kSequenceKey);
    out += ": [";
    AppendLineBreak(out, layout, level + 2);
  }
  return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(bytes.substr(i));
      if (length == 0) {
        out += "\\udc";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0xF];
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHexDigits[c >> 4];
          out += kHexDigits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void AppendLineBreak(std::string& out, const JsonLayout& layout, unsigned level) {
  if (layout.indent == 0) return;
  out += '\n';
  // Capping the level bounds the spaces on each line, so deep nesting cannot make the indentation
  // grow without end.
  out.append(static_cast<std::size_t>(layout.indent) * std::min(level, kIndentDepthLimit), ' ');
}

void AppendSeparator(std::string& out, const JsonLayout& layout, unsigned level) {
  if (layout.indent == 0) {
    out += ", ";
  } else {
    out += ',';
    AppendLineBreak(out, layout, level);
  }
}

namespace {

void AppendJsonText(std::string& out, const DataValue& value, const JsonLayout& layout) {
  std::vector<WriteFrame> stack;
  WriteFrame opened;
  if (OpenValue(out, value, layout, layout.level, opened)) stack.push_back(opened);
  while (!stack.empty()) {
    // This reference dies when the push at the end of the loop moves the stack, so the frame must
    // be fully updated, its iterator advanced included, before a child is pushed.
    WriteFrame& frame = stack.back();
    const DataValue* child = nullptr;
    unsigned child_level = frame.level + 1;
    if (frame.in_elements) {
      // Under "[]" when the value has members too.
      const unsigned element_level = frame.level + (frame.has_members ? 2 : 1);
      if (frame.next_element != frame.end_element) {
        if (!frame.first) AppendSeparator(out, layout, element_level);
        frame.first = false;
        child = &*frame.next_element++;
        child_level = element_level;
      } else {
        // The bracket lines up one level above its elements: at the array's own level, or one
        // deeper when it closes the "[]" member.
        AppendLineBreak(out, layout, element_level - 1);
        out += ']';
        frame.in_elements = false;
        if (!frame.has_members) {
          stack.pop_back();
          continue;
        }
        // The members follow the "[]" member just written.
      }
    } else if (frame.next_member != frame.end_member) {
      if (!frame.first) AppendSeparator(out, layout, frame.level + 1);
      frame.first = false;
      AppendJsonString(out, frame.next_member->first);
      out += ": ";
      child = &frame.next_member->second;
      ++frame.next_member;
    } else {
      AppendLineBreak(out, layout, frame.level);
      out += '}';
      stack.pop_back();
      continue;
    }
    // `child` is null in the round that closes the elements of a value with members; the next
    // round then starts on those members.
    if (child != nullptr && OpenValue(out, *child, layout, child_level, opened)) {
      stack.push_back(opened);
    }
  }
}

}  // namespace

void AppendJson(std::string& out, const DataValue& value, const JsonLayout& layout) {
  const std::size_t size_before = out.size();
  try {
    AppendJsonText(out, value, layout);
  } catch (...) {
    out.resize(size_before);  // a refused value or a failed allocation adds nothing
    throw;
  }
}

}  // namespace tessel::internal

namespace tessel {

// The text is built in full first, so a value that AppendJson refuses puts nothing on the stream.
std::ostream& operator<<(std::ostream& out, const DataValue& value) {
  std::string text;
  internal::AppendJson(text, value);
  return out << text;
}

// The key's bytes go out as they are, without quotes or escapes.
std::ostream& operator<<(std::ostream& out, const DataKey& key) {
  return out << key.view();
}

}  // namespace tessel
