// Reading the byte escapes of the JSON mapping ("\udc80" to "\udcff", one
// byte each; see data/json_writer.h).
//
// JSON parsers disagree on unpaired surrogates, so reading goes through
// PrepareByteEscapes first: it decodes the string literals that hold byte
// escapes itself and blanks them out for the JSON parser.

#ifndef TESSEL_SRC_JSON_BYTE_ESCAPES_H_
#define TESSEL_SRC_JSON_BYTE_ESCAPES_H_

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel::internal {

// A text that could not be read, and the byte where reading stopped
// (std::string::npos when not known). fromJson adds line and column.
class ReadError : public std::runtime_error {
 public:
  ReadError(const std::string& reason, std::size_t offset)
      : std::runtime_error(reason), offset_(offset) {}
  std::size_t Offset() const noexcept { return offset_; }

 private:
  std::size_t offset_;
};

// The JSON text, with every string literal that holds a byte escape replaced
// by a literal of the same length that any JSON parser accepts, and the
// decoded bytes of those literals by their position among all the string
// literals of the text (object keys included), counted from 0.
struct PreparedJson {
  std::string text;
  std::map<std::size_t, std::string> byte_strings;
};

// Throws ReadError for a literal with a byte escape that is not a valid
// string (a stray character or escape, an unpaired high surrogate).
PreparedJson PrepareByteEscapes(std::string_view text);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_JSON_BYTE_ESCAPES_H_
