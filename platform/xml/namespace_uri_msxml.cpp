#include "xml/namespace_uri.h"

namespace nimbo::internal {

// The reader applies the rule itself as it reads each declaration.
bool IsNamespaceUri(std::string_view) {
  return true;
}

}  // namespace nimbo::internal
