// Localized strings of the client's string tables.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_LOAD_STRING_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_LOAD_STRING_H_

#include "nimbo/export.h"
#include "nimbo/zy_string.h"

// The text with that identifier in that string table, or the empty string
// when the table has none (null reads as empty). Identifiers and table
// names are matched exactly. The host fills the tables; the table
// "platform" holds "NavigateUrlPt2Nimbo" unless the host replaces it.
ZYUTIL_API CZyStringW ZyLoadString(const wchar_t* id, const wchar_t* table);

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_LOAD_STRING_H_
