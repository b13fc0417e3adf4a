#include <libxml/uri.h>

#include <memory>
#include <new>
#include <string>

#include "xml/namespace_uri.h"

namespace nimbo::internal {

bool IsNamespaceUri(std::string_view value) {
  const std::string text(value);  // libxml2 reads up to a zero byte
  xmlURIPtr uri = xmlCreateURI();
  if (uri == nullptr) throw std::bad_alloc();
  const std::unique_ptr<xmlURI, void (*)(xmlURIPtr)> owned(uri, &xmlFreeURI);
  return xmlParseURIReference(uri, text.c_str()) == 0;
}

}  // namespace nimbo::internal
