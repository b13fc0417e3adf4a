// What `tessel check` says of a fault that the XML library placed
// (xml/xml_fault.h): the note with what to write instead, and the parser's
// message naming what it refused.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_XML_FAULT_HINT_H_
#define TESSEL_TOOLS_TESSEL_CHECK_XML_FAULT_HINT_H_

#include <string>
#include <string_view>

#include "xml/xml_fault.h"

namespace tessel::cli {

// What to write instead; `text` is the document the fault is in.
std::string XmlFaultHint(std::string_view text, const nimbo::internal::XmlFault& fault);

// The parser's `message`; for an undefined entity, one that names it (a
// parser names it in text, but says "undefined entity" in an attribute).
std::string XmlFaultMessage(std::string message, const nimbo::internal::XmlFault& fault);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_XML_FAULT_HINT_H_
