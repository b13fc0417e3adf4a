// Splitting a context item's "Type" into group name and app key.

#ifndef TESSEL_SRC_LOOKUP_SPLIT_TYPE_NAME_H_
#define TESSEL_SRC_LOOKUP_SPLIT_TYPE_NAME_H_

#include <string>
#include <string_view>

namespace tessel::internal {

// Sets `group` to the text before the first '.' and `app_key` to everything
// after it, further dots included, and returns true. Without a dot, `group`
// becomes the whole text, `app_key` is left as it is, and the result is false.
bool SplitTypeName(std::string_view text, std::string& group, std::string& app_key);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_SPLIT_TYPE_NAME_H_
