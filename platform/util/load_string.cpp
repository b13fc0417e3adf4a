/*
 * Looks up a text by table and id, converting both names to UTF-8 and the result back to wide
 * characters. A text that is not found comes back as an empty string.
 */
#include "nimbo/zy_load_string.h"

#include <string>

#include "codec/utf.h"
#include "util/string_tables.h"

CZyStringW ZyLoadString(const wchar_t* id, const wchar_t* table) {
  using nimbo::internal::WideToUtf8;
  const auto text = nimbo::internal::LookUpString(WideToUtf8(table == nullptr ? L"" : table),
                                                  WideToUtf8(id == nullptr ? L"" : id));
  if (!text) return CZyStringW();
  const std::wstring wide = nimbo::internal::Utf8ToWide(*text);
  return CZyStringW(wide.data(), wide.size());
}
