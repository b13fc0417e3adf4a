// The XML parser library's part of the control interface.

#include "nimbo_control/control.h"
#include "xml/parse_log.h"

namespace nimbo::control {

std::vector<XmlParse> XmlParses() {
  return internal::XmlParseLog();
}

void ResetXml() {
  internal::ResetXmlParseLog();
}

}  // namespace nimbo::control
