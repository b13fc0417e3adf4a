// What the value's interface takes as what: the character types, the types
// that are no key, the integer types a value is made from. Part of
// <tessel/data_value.h>; include that.

#ifndef TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_TRAITS_H_
#define TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_TRAITS_H_

#include <cstdint>
#include <limits>
#include <type_traits>

namespace tessel::internal {

// The character types: a character is not a number, and a value of one would
// read as its code (',' as 44). signed char and unsigned char are integers.
template <typename T>
constexpr bool kIsCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
                              std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>
#if defined(__cpp_char8_t)
                              || std::is_same_v<T, char8_t>
#endif
    ;

// Types that a key-taking member refuses: an integer (a literal 0 would
// otherwise become a key from a null pointer; an index is no key).
template <typename T>
constexpr bool kIsNotAKey = std::is_integral_v<T> || std::is_enum_v<T>;

// Integer types that convert to a value: every standard and extended integer
// type but bool and the character types.
template <typename T>
constexpr bool kIsValueInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !kIsCharacter<T>;

template <typename T>
constexpr bool FitsInt32(T n) noexcept {
  if constexpr (std::is_signed_v<T>) {
    auto wide = static_cast<intmax_t>(n);
    return wide >= std::numeric_limits<int32_t>::min() &&
           wide <= std::numeric_limits<int32_t>::max();
  } else {
    return static_cast<uintmax_t>(n) <= uintmax_t{std::numeric_limits<int32_t>::max()};
  }
}
}  // namespace tessel::internal

#endif  // TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_TRAITS_H_
