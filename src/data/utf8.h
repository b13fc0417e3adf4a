// UTF-8 as the JSON mapping of DataValue reads and writes it: which bytes
// form valid sequences, and the encoding of one code point.

#ifndef TESSEL_SRC_DATA_UTF8_H_
#define TESSEL_SRC_DATA_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel::internal {

// The length of the valid UTF-8 sequence that starts bytes[0], or 0 when
// there is none (a stray continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view bytes) noexcept;
bool IsValidUtf8(std::string_view bytes) noexcept;

// Appends the UTF-8 form of `cp`, a scalar value (not a surrogate, at most
// U+10FFFF).
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_UTF8_H_
