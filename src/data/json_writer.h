// Writing a DataValue as JSON text. The reading side is the JSON library
// (tessel_json); the writing lives here so that a value can print itself.
// The UTF-8 checks it rests on are in utf8.h.
//
// Mapping: an array value with members only is an object, with elements only
// an array, with both an object whose sequence comes first under "[]", with
// neither []. A value with both parts and a member "[]" of its own has no
// text (the name would come twice): AppendJson refuses it. Numbers are
// written in the shortest form that reads back to the same double, always
// with a fraction or an exponent (2.0, -0.0, 1e+300); a NaN or an infinity,
// which JSON cannot hold, is written as null.
//
// Strings hold bytes. Valid UTF-8 is written as it stands (with the usual
// escapes for '"', '\' and control characters). Every byte that is not part
// of a valid UTF-8 sequence is written as the escape of an unpaired low
// surrogate, "\udc80" to "\udcff", the byte being the low eight bits. Valid
// UTF-8 never encodes a surrogate, so such an escape cannot stand for text,
// and the reader maps it back to its byte.

#ifndef TESSEL_SRC_DATA_JSON_WRITER_H_
#define TESSEL_SRC_DATA_JSON_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel::internal {

// Appends `bytes` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view bytes);

// How the text is laid out. `indent` 0: one line, with ", " and ": "
// between items. Otherwise each element and member on a line of its own,
// `indent` spaces deeper per level down to kIndentDepthLimit (tessel/json.h)
// and no deeper, the value itself being at `level` (for a value written
// inside a larger document); an empty array stays [].
struct JsonLayout {
  unsigned indent = 0;
  unsigned level = 0;
};

// A line break and the indentation of `level`, which stops growing past
// kIndentDepthLimit; nothing for one line. Every indented text, tessel's
// documents included, breaks its lines here.
void AppendLineBreak(std::string& out, const JsonLayout& layout, unsigned level);
// What comes between two items at `level`: ", " or "," and a line break.
void AppendSeparator(std::string& out, const JsonLayout& layout, unsigned level);

// Appends `value` as JSON text. Walks the value with an explicit stack, so
// nesting depth is bounded by memory, not by the call stack. Throws
// std::invalid_argument for a value that has no text (see above), and then,
// as on a failed allocation, leaves `out` as it was.
void AppendJson(std::string& out, const DataValue& value, const JsonLayout& layout = {});

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_JSON_WRITER_H_
