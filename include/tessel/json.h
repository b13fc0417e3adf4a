// JSON text for DataValue, for hosts that read or write values as JSON.
// Link Tessel::json.
//
// Reading:
//   null -> null; true/false -> boolean; a number without fraction and
//   exponent within the 32-bit range -> integer; any other number -> number;
//   a string -> string; an array -> array with that sequence; an object ->
//   array with those members, except that a member "[]" holding an array is
//   the sequence. A later duplicate key replaces an earlier one.
// Writing follows the same table back: members only -> object, elements
// only -> array, both -> object with the sequence under "[]" first, neither
// -> []. A value with both parts cannot also hold a member "[]" of its own
// (the text would name "[]" twice): toJson refuses it. Numbers are written
// in the shortest form that reads back to the same double, always with a
// fraction or an exponent (2.0, -0.0, 1e+300); a NaN or an infinity, which
// JSON cannot hold, is written as null.
//
// Strings hold bytes, so they need not be UTF-8: a byte that is not part of
// a valid UTF-8 sequence is written as "\udc80" to "\udcff" (an unpaired low
// surrogate, which no text can hold), and read back as that byte.
//
// Neither direction recurses on the depth of the value. operator<< of
// DataValue writes the same text as toJson, and throws as it does.

#ifndef TESSEL_INCLUDE_TESSEL_JSON_H_
#define TESSEL_INCLUDE_TESSEL_JSON_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel {

// A text that fromJson refused. what() is "line L, column C: reason" (lines
// and columns from 1, a column counting characters), or the reason alone
// when the place is not known (line() and column() are then 0).
class JsonError : public std::runtime_error {
 public:
  JsonError(const std::string& what, std::size_t line, std::size_t column, std::size_t offset)
      : std::runtime_error(what), line_(line), column_(column), offset_(offset) {}

  std::size_t line() const noexcept { return line_; }
  std::size_t column() const noexcept { return column_; }
  // The byte where reading stopped; std::string::npos when not known.
  std::size_t offset() const noexcept { return offset_; }

 private:
  std::size_t line_;
  std::size_t column_;
  std::size_t offset_;
};

// Indented text grows its indentation down to this depth only: a line
// deeper than kIndentDepthLimit levels is indented as one at that depth. No
// line therefore starts with more than indent x kIndentDepthLimit spaces,
// and the text of a deep value stays within a small multiple of its one-line
// text. tessel's indented output follows the same rule.
inline constexpr unsigned kIndentDepthLimit = 16;

// The value as one line of JSON text. Throws std::invalid_argument for a
// value with elements and members whose members include one named "[]": the
// elements are written under that name, and JSON has no second one (nothing
// is written then).
std::string toJson(const DataValue& value);

// The value as JSON text with each element and member on a line of its own,
// `indent` spaces deeper per level down to kIndentDepthLimit (an empty array
// stays []); an `indent` of 0 gives the one line of toJson(value). Throws as
// toJson(value) does.
std::string toJson(const DataValue& value, unsigned indent);

// The value of a text that holds exactly one JSON value. Throws JsonError
// for anything else (any byte after the value but white space, a NUL byte
// included), and for a number beyond the double range. The message never
// repeats the text read (it may be part of a secret).
DataValue fromJson(std::string_view text);

}  // namespace tessel

#endif  // TESSEL_INCLUDE_TESSEL_JSON_H_
