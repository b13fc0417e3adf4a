// CZyBSTR: a BSTR copy of a wide string, the form in which data objects take
// text values.
//
// A BSTR is a wide text preceded by its length in bytes (an unsigned 32-bit
// number just before the first character) and followed by a zero character.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_BSTR_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_BSTR_H_

#include <cstdint>

#include "nimbo/export.h"
#include "nimbo/zy_string.h"

class ZYUTIL_API CZyBSTR {
 public:
  explicit CZyBSTR(const CZyStringW& text);
  explicit CZyBSTR(const wchar_t* text);
  CZyBSTR(const CZyBSTR& other);
  CZyBSTR& operator=(const CZyBSTR& other);
  ~CZyBSTR();

  // The BSTR: the first character, never null.
  operator const wchar_t*() const noexcept { return bstr_; }  // NOLINT
  const wchar_t* GetBSTR() const noexcept { return bstr_; }
  // The length prefix: the number of bytes of the text, without the zero.
  std::uint32_t ByteLength() const noexcept;

 private:
  wchar_t* bstr_;
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_BSTR_H_
