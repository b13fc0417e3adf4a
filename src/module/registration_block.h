// Reading a registration block (AppRegisterInfo) into an entry.

#ifndef TESSEL_MODULE_REGISTRATION_BLOCK_H_
#define TESSEL_MODULE_REGISTRATION_BLOCK_H_

#include <cstddef>
#include <string_view>

#include "module/app_entry.h"
#include "tessel/tessel.h"

namespace tessel {

// The text of a fixed-size field: up to its first zero byte, or the whole
// field when it has none.
std::string_view FieldText(const char* field, size_t size);

// The entry that a block describes: app type 3, the block's description and
// handler, and the first actionCount action names (at most 64).
AppEntry EntryFromBlock(const AppRegisterInfo& info);

}  // namespace tessel

#endif  // TESSEL_MODULE_REGISTRATION_BLOCK_H_
