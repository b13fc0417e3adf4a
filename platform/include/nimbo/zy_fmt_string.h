// CFmtString: a template formatter with named text properties.
//
// Template syntax (DoFormat):
//   {NAME}         the value of property NAME, inserted unchanged; nothing
//                  when NAME is not set
//   {?A,B,...}     a query: "?A=<value>&B=<value>..." for those of the
//                  listed properties that are set, values unchanged; nothing
//                  when none is set
//   {&A,B,...}     the same with "&" before the first one: the continuation
//                  of a query that already has a "?"
//   {{  and  }}    a literal { and }
// A "{" without its closing "}" is copied as it stands. Property names are
// matched exactly, case included; a name holds no "," and no "}".
//
// Example: with URL set to "a%20b" and sig to "x1", the template
//   "https://nav.example/jump?url={URL}{&uid,sig}"
// gives "https://nav.example/jump?url=a%20b&sig=x1".
//
// A filled template is at most kMaxLength characters: far beyond any web
// address (browsers stop near two million), and small enough that a
// template repeating a long property many times fails at once instead of
// taking the machine's memory. DoFormat throws std::length_error beyond it.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FMT_STRING_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FMT_STRING_H_

#include <cstddef>

#include "nimbo/export.h"

class ZYUTIL_API CFmtString {
 public:
  static constexpr std::size_t kMaxLength = std::size_t{16} << 20;

  CFmtString();
  ~CFmtString();
  CFmtString(const CFmtString&) = delete;
  CFmtString& operator=(const CFmtString&) = delete;

  // Sets property name to a copy of value (null reads as empty), replacing an
  // earlier value. Non-zero on success; 0 for a null or empty name.
  int PropertyStr(const wchar_t* name, const wchar_t* value);

  // The value of the property, or null when it is not set. Valid until the
  // property is set again or the formatter is destroyed.
  const wchar_t* GetProperty(const wchar_t* name) const;
  std::size_t PropertyCount() const;

  // Fills the template (null reads as empty). The text returned stays valid
  // while the formatter lives, later DoFormat calls included. Throws
  // std::length_error, leaving the formatter as it was, when the text would
  // be longer than kMaxLength.
  const wchar_t* DoFormat(const wchar_t* pattern);

 private:
  struct Impl;
  Impl* impl_;
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_FMT_STRING_H_
