// What differs between the platforms the module is built for, in one place.
// Everything outside src/port is written once against these names.
//
//                        POSIX (glibc, ELF)           Windows (msvcrt, PE)
//   CLocale              locale_t from newlocale      _locale_t from _create_locale
//   LocaleStrToD         strtod_l: every form of a    _strtod_l: the decimal form
//                        number (decimal, hex, inf,   only (kLocaleStrToDReadsEveryForm
//                        nan)                         is false)
//   LocaleStrToULL       strtoull_l                   _strtoui64_l
//   TESSEL_STATIC_TLS    the initial-exec TLS model   nothing: the loader gives a
//                        (no dynamic TLS block for    DLL's thread_local its slot
//                        a library loaded later)
//   Prefetch             the compiler's prefetch      the same (GCC and Clang);
//                        hint                         nothing with other compilers
//   ByteSwap64           the compiler's byte swap     the same; a loop elsewhere
//   kReleaseElements-    true: glibc keeps a run      false: the heap does best
//   LastFirst            freed last first (see        with blocks freed in the
//                        ArrayNode::ReleaseElements)  order they were made
//
// Elsewhere in this folder: the re-entrant lock (reentrant_lock.h, critical
// sections on Windows), the reader-writer lock (mutex.h, a slim reader-writer
// lock on Windows), work at unload (unload.h) and the DLL's entry point
// (dll_main_windows.cpp).

#ifndef TESSEL_SRC_PORT_PORT_H_
#define TESSEL_SRC_PORT_PORT_H_

#include <locale.h>
#include <stdint.h>
#include <stdlib.h>

#if defined(__ELF__)
#define TESSEL_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define TESSEL_STATIC_TLS
#endif

namespace tessel::port {

// Starts fetching the cache line of `address` for a read that will follow.
// Only a hint: an address past what is mapped is never read.
inline void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

// `word` with its bytes in the reverse order.
inline uint64_t ByteSwap64(uint64_t word) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap64(word);
#else
  uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i, word >>= 8) swapped = (swapped << 8) | (word & 0xFF);
  return swapped;
#endif
}

// The order in which a list frees its elements. Under glibc, last first:
// the last block made, at the heap's top, stays in the per-thread cache and
// keeps the rest from joining the top, which glibc would give back to the
// system. Elsewhere, first to last, the order the Windows build measured
// fastest (under Wine; the last-first order cost it 10 to 35% more).
#if defined(__GLIBC__)
inline constexpr bool kReleaseElementsLastFirst = true;
#else
inline constexpr bool kReleaseElementsLastFirst = false;
#endif

#if defined(_WIN32)
using CLocale = _locale_t;
inline CLocale MakeCLocale() {
  return _create_locale(LC_ALL, "C");
}
inline constexpr bool kLocaleStrToDReadsEveryForm = false;
inline double LocaleStrToD(const char* s, char** end, CLocale c) {
  return _strtod_l(s, end, c);
}
inline unsigned long long LocaleStrToULL(const char* s, char** end, int base, CLocale c) {
  return _strtoui64_l(s, end, base, c);
}
#else
using CLocale = locale_t;
inline CLocale MakeCLocale() {
  return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
}
inline constexpr bool kLocaleStrToDReadsEveryForm = true;
inline double LocaleStrToD(const char* s, char** end, CLocale c) {
  return strtod_l(s, end, c);
}
inline unsigned long long LocaleStrToULL(const char* s, char** end, int base, CLocale c) {
  return strtoull_l(s, end, base, c);
}
#endif

}  // namespace tessel::port

#endif  // TESSEL_SRC_PORT_PORT_H_
