// CZyStringW: the platform's owned wide string.
//
// wchar_t is 32 bits (UTF-32) on Linux and 16 bits (UTF-16) on Windows; the
// string holds whatever code units it is given. Its text is never null: an
// empty string converts to L"".

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_STRING_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_STRING_H_

#include <cstdarg>
#include <cstddef>

#include "nimbo/export.h"

class ZYUTIL_API CZyStringW {
 public:
  CZyStringW() noexcept;
  // Copies text up to its zero; null reads as the empty string.
  CZyStringW(const wchar_t* text);  // NOLINT: converts like the text it holds
  // Copies `length` code units of text (null with any length gives empty).
  CZyStringW(const wchar_t* text, std::size_t length);
  CZyStringW(const CZyStringW& other);
  CZyStringW(CZyStringW&& other) noexcept;
  ~CZyStringW();

  CZyStringW& operator=(const CZyStringW& other);
  CZyStringW& operator=(CZyStringW&& other) noexcept;
  // Replaces the content; text may point into this string itself.
  CZyStringW& operator=(const wchar_t* text);

  operator const wchar_t*() const noexcept { return GetString(); }  // NOLINT
  const wchar_t* GetString() const noexcept;
  std::size_t GetLength() const noexcept { return length_; }
  bool IsEmpty() const noexcept { return length_ == 0; }
  void Empty() noexcept;

  // Appends `length` code units of text.
  void Append(const wchar_t* text, std::size_t length);
  void Append(const wchar_t* text);

  // Replaces the content with the formatted text. Conversions:
  //   %s  a wide text (const wchar_t*), null reads as empty
  //   %u  an unsigned 32-bit number, in decimal
  //   %d  a signed 32-bit number, in decimal
  //   %%  one percent sign
  // Any other sequence after a percent sign is copied as it stands and takes
  // no argument. Arguments may point into this string itself.
  void Format(const wchar_t* format, ...);
  void FormatV(const wchar_t* format, std::va_list args);

  bool operator==(const CZyStringW& other) const noexcept;
  bool operator==(const wchar_t* text) const noexcept;

 private:
  void Assign(const wchar_t* text, std::size_t length);

  wchar_t* data_;  // null while empty; otherwise length_ + 1 units, zero-ended
  std::size_t length_;
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_STRING_H_
