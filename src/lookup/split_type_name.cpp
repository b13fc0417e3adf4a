/*
 * Splits at the first dot only: "a.b.c" gives "a" and "b.c"; text without a dot leaves `app_key`
 * untouched.
 */
#include "lookup/split_type_name.h"

namespace tessel::internal {

bool SplitTypeName(std::string_view text, std::string& group, std::string& app_key) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    group.assign(text);
    return false;
  }
  group.assign(text.substr(0, dot));
  app_key.assign(text.substr(dot + 1));
  return true;
}

}  // namespace tessel::internal
