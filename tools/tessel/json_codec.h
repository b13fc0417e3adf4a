// JSON text <-> DataValue.
//
// Reading:
//   null -> null; true/false -> boolean; a number without fraction and
//   exponent within the 32-bit range -> integer; any other number -> number;
//   a string -> string (bytes; see json_text.h for non-UTF-8 bytes);
//   an array -> array with that sequence; an object -> array with those
//   members, except that a member "[]" holding an array is the sequence.
// Writing follows the same table back: members only -> object, elements
// only -> array, both -> object with the sequence under "[]" first, neither
// -> []. Numbers are written in the shortest form that reads back to the
// same double, always with a fraction or an exponent (2.0, -0.0, 1e+300);
// a NaN or an infinity, which JSON cannot hold, is written as null.
//
// Both directions walk the value with an explicit stack, so nesting depth is
// bounded by memory, not by the call stack.

#ifndef TESSEL_TOOLS_TESSEL_JSON_CODEC_H_
#define TESSEL_TOOLS_TESSEL_JSON_CODEC_H_

#include <string>
#include <string_view>

#include "json_text.h"
#include "tessel/data_value.h"

namespace tessel::cli {

// Throws JsonError (with the offset where reading stopped, when known) for a
// text that is not exactly one JSON value or holds a number out of the
// double range.
DataValue ParseJson(std::string_view text);

void AppendJson(std::string& out, const DataValue& value);
std::string ToJson(const DataValue& value);

// A JsonError as one line: "line L, column C: what" (or "what").
std::string DescribeJsonError(std::string_view text, const JsonError& error);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_JSON_CODEC_H_
