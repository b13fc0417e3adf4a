// The system's reader on Windows builds the tree (xml_parse_msxml.cpp):
// its events come from the tree there.

#include "xml/xml_events.h"

namespace nimbo::internal {

bool StreamXmlDocument(std::string_view, XmlEventHandler&) {
  return false;
}

}  // namespace nimbo::internal
