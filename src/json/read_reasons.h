// Why a JSON text could not be read, in the words of every error that
// fromJson gives: the same fault reads the same whether the JSON parser
// found it or the reading of byte escapes did (byte_escapes.h).

#ifndef TESSEL_SRC_JSON_READ_REASONS_H_
#define TESSEL_SRC_JSON_READ_REASONS_H_

namespace tessel::internal {

inline constexpr const char* kReasonNoClosingQuote = "a string without its closing quote";
inline constexpr const char* kReasonControlCharacter =
    "a control character in a string (write it as an escape)";
inline constexpr const char* kReasonNotUtf8 = "bytes that are not UTF-8 in a string";
inline constexpr const char* kReasonUnpairedSurrogate = "an unpaired surrogate escape in a string";
inline constexpr const char* kReasonInvalidEscape = "an invalid escape in a string";

}  // namespace tessel::internal

#endif  // TESSEL_SRC_JSON_READ_REASONS_H_
