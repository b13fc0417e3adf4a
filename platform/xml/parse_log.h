// The log of parses behind nimbo::control::XmlParses.

#ifndef TESSEL_PLATFORM_XML_PARSE_LOG_H_
#define TESSEL_PLATFORM_XML_PARSE_LOG_H_

#include <cstddef>
#include <vector>

#include "nimbo_control/control.h"

namespace nimbo::internal {

// Called by vrkParserXMLBuffer with what it was given and what came of it.
// Never allocates and never throws.
void RecordXmlParse(std::size_t length, bool well_formed) noexcept;

std::vector<control::XmlParse> XmlParseLog();
void ResetXmlParseLog();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_PARSE_LOG_H_
