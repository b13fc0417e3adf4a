#include "json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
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

// Past this, a level is written as at this one: indentation stops growing
// long before.
constexpr unsigned kMaxFrameLevel = 0xFFF0;
static_assert(kIndentDepthLimit + 2 < kMaxFrameLevel);

// Writes a scalar at once; for an array, writes its opening and returns the
// frame that walks the rest: sixteen bytes a level, so that the depth costs
// little beside the value. A value of several members walks them with a
// cursor of its own, on a stack beside the frames.
struct WriteFrame {
  const DataValue* value = nullptr;
  uint32_t next_element = 0;
  uint16_t level = 0;  // of the array value itself, up to kMaxFrameLevel
  bool in_elements = false;
  bool has_members = false;
  bool first = true;
  bool lone_member_done = false;  // a value of one member, once it is written
};

struct MemberCursor {
  DataValue::ConstMemberIterator next;
  DataValue::ConstMemberIterator end;
};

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
  if (has_elements && has_members && value.contains(kSequenceKey)) {
    throw std::invalid_argument(
        "a value with elements and a member named \"[]\" has no JSON text: its elements are "
        "written under \"[]\"");
  }
  if (!has_elements && !has_members) {
    out += "[]";
    return false;
  }
  frame =
      WriteFrame{&value,       0,           static_cast<uint16_t>(std::min(level, kMaxFrameLevel)),
                 has_elements, has_members, true,
                 false};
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

// The frame's next member, or null when all are written.
const DataMember* NextMember(WriteFrame& frame, std::deque<MemberCursor>& cursors) {
  if (frame.value->keyCount() > 1) {
    MemberCursor& cursor = cursors.back();
    return cursor.next != cursor.end ? &*cursor.next++ : nullptr;
  }
  if (frame.lone_member_done) return nullptr;
  frame.lone_member_done = true;
  return &*frame.value->membersBegin();
}

void AppendJsonText(std::string& out, const DataValue& value, const JsonLayout& layout) {
  // Deques: a deep value's frames grow without being moved.
  std::deque<WriteFrame> stack;
  std::deque<MemberCursor> cursors;
  auto open = [&](const DataValue& opening, unsigned level) {
    WriteFrame opened;
    if (!OpenValue(out, opening, layout, level, opened)) return;
    stack.push_back(opened);
    if (opening.keyCount() > 1) cursors.push_back({opening.membersBegin(), opening.membersEnd()});
  };
  auto close = [&]() {
    if (stack.back().value->keyCount() > 1) cursors.pop_back();
    stack.pop_back();
  };
  open(value, layout.level);
  while (!stack.empty()) {
    WriteFrame& frame = stack.back();
    const DataValue* child = nullptr;
    unsigned child_level = frame.level + 1u;
    if (frame.in_elements) {
      // Under "[]" when the value has members too.
      const unsigned element_level = frame.level + (frame.has_members ? 2u : 1u);
      if (frame.next_element < static_cast<uint32_t>(frame.value->size())) {
        if (!frame.first) AppendSeparator(out, layout, element_level);
        frame.first = false;
        child = frame.value->element(frame.next_element++);
        child_level = element_level;
      } else {
        AppendLineBreak(out, layout, element_level - 1);
        out += ']';
        frame.in_elements = false;
        if (!frame.has_members) {
          close();
          continue;
        }
        // The members follow the "[]" member just written.
      }
    } else if (const DataMember* member = NextMember(frame, cursors)) {
      if (!frame.first) AppendSeparator(out, layout, frame.level + 1u);
      frame.first = false;
      AppendJsonString(out, member->first);
      out += ": ";
      child = &member->second;
    } else {
      AppendLineBreak(out, layout, frame.level);
      out += '}';
      close();
      continue;
    }
    if (child != nullptr) open(*child, child_level);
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
