// White space as isspace tells it in the C locale, whatever locale the
// process set: the readings of numbers skip it.

#ifndef TESSEL_SRC_DATA_C_SPACE_H_
#define TESSEL_SRC_DATA_C_SPACE_H_

namespace tessel::internal {

inline bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_C_SPACE_H_
