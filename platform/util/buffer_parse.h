// What the XML library tells the utility library of each parse it makes, so
// that the configuration load's status (nimbo::control::ConfigLoad) is known
// when its parse is done: the utility library keeps only the parse of the
// configuration file's content, and never the content itself.

#ifndef TESSEL_PLATFORM_UTIL_BUFFER_PARSE_H_
#define TESSEL_PLATFORM_UTIL_BUFFER_PARSE_H_

#include <cstddef>
#include <string>

#include "nimbo/export.h"

namespace nimbo::internal {

struct BufferParse {
  bool well_formed = false;
  // Not well-formed: where the parser stopped (1-based line and column,
  // both 0 when it gives no place) and why.
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  // Well-formed: the elements three levels under the top element.
  std::size_t elements_three_levels_down = 0;
};

// Called by vrkParserXMLBuffer after every parse, with the bytes and length
// it was given. When they are those of the buffer that holds the
// configuration file's content from its last open, and that buffer still
// lives (so the address names no other bytes), the parse is kept for
// ConfigLoad; a later parse of the same buffer replaces it. Takes the
// message over rather than copy it: allocates nothing, throws nothing.
ZYUTIL_API void RecordBufferParse(const void* bytes, std::size_t length,
                                  BufferParse&& parse) noexcept;

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_BUFFER_PARSE_H_
