#include "check/xml_fault_hint.h"

#include "xml/xml_text_position.h"

namespace tessel::cli {

using nimbo::internal::XmlFault;
using nimbo::internal::XmlFaultKind;

namespace {

std::string OpenedAt(std::string_view text, const XmlFault& fault) {
  return "<" + std::string(fault.name) + ">, opened at line " +
         std::to_string(nimbo::internal::XmlPositionOf(text, fault.opened).line);
}

}  // namespace

std::string XmlFaultHint(std::string_view text, const XmlFault& fault) {
  switch (fault.kind) {
    case XmlFaultKind::kBareAmpersand:
      return "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the character "
             "itself";
    case XmlFaultKind::kLessThanInAttribute:
      return "a \"<\" cannot stand in an attribute value: write \"&lt;\"";
    case XmlFaultKind::kUndefinedEntity:
      return "XML defines only &amp;, &lt;, &gt;, &quot; and &apos;: write the character "
             "itself (the file is UTF-8), or its number, as \"&#233;\" for \"\xC3\xA9\"";
    case XmlFaultKind::kNeverClosed:
      return OpenedAt(text, fault) + ", is never closed: add </" + std::string(fault.name) + ">";
    case XmlFaultKind::kClosedOutOfOrder:
      return OpenedAt(text, fault) + ", is still open: close it with </" + std::string(fault.name) +
             "> before </" + std::string(fault.closing) + ">";
  }
  return {};
}

std::string XmlFaultMessage(std::string message, const XmlFault& fault) {
  // The words the parsers use when they name it, as they do in text; but
  // only for the parser's own complaint about it: a bound that refused the
  // text first (a name too long) keeps its words.
  const bool about_an_entity = message.find("ntity") != std::string::npos;
  if (fault.kind == XmlFaultKind::kUndefinedEntity && about_an_entity) {
    return "Entity '" + std::string(fault.name) + "' not defined";
  }
  return message;
}

}  // namespace tessel::cli
