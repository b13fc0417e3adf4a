// JSON string texts for byte strings that need not be UTF-8.
//
// A DataValue string holds bytes. Valid UTF-8 is written as it stands (with
// the usual JSON escapes for '"', '\' and control characters). Every byte
// that is not part of a valid UTF-8 sequence is written as the escape of an
// unpaired low surrogate, "\udc80" to "\udcff", the byte being the low eight
// bits. Valid UTF-8 never encodes a surrogate, so such an escape cannot stand
// for text, and reading maps it back to its byte.
//
// JSON readers disagree on unpaired surrogates, so reading goes through
// PrepareByteEscapes first: it decodes the string literals that hold byte
// escapes itself and blanks them out for the JSON parser.

#ifndef TESSEL_TOOLS_TESSEL_JSON_TEXT_H_
#define TESSEL_TOOLS_TESSEL_JSON_TEXT_H_

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel::cli {

// A JSON text that could not be read. `offset` is the byte where reading
// stopped, or npos when it is not known.
class JsonError : public std::runtime_error {
 public:
  JsonError(const std::string& message, std::size_t offset)
      : std::runtime_error(message), offset_(offset) {}
  std::size_t offset() const noexcept { return offset_; }

 private:
  std::size_t offset_;
};

// The length of the valid UTF-8 sequence that starts bytes[0], or 0 when
// there is none (a stray continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view bytes) noexcept;
bool IsValidUtf8(std::string_view bytes) noexcept;

// Appends `bytes` as a quoted JSON string in the form described above.
void AppendJsonString(std::string& out, std::string_view bytes);

// The JSON text, with every string literal that holds a byte escape replaced
// by a literal of the same length that any JSON parser accepts, and the
// decoded bytes of those literals by their position among all the string
// literals of the text (object keys included), counted from 0.
struct PreparedJson {
  std::string text;
  std::map<std::size_t, std::string> byteStrings;
};

// Throws JsonError for a literal with a byte escape that is not a valid
// string (a stray character or escape, an unpaired high surrogate).
PreparedJson PrepareByteEscapes(std::string_view text);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_JSON_TEXT_H_
