/*
 * Manages strings laid out as one block: a 32-bit byte count, the characters and a closing zero.
 * The object points at the characters, so the count is found by stepping back over the prefix, and
 * each object owns a block of its own.
 */
#include "nimbo/zy_bstr.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);
static_assert(kPrefixBytes % alignof(wchar_t) == 0, "the text follows its prefix aligned");

// One block: the byte length, the characters, a zero character.
wchar_t* AllocateBstr(const wchar_t* text, std::size_t length) {
  // Keeps the byte count, with room for the closing zero, within 32 bits: with a 2-byte wchar_t
  // the longest text is 2147483646 characters.
  if (length > (std::numeric_limits<std::uint32_t>::max() / sizeof(wchar_t)) - 1) {
    throw std::length_error("CZyBSTR: text too long");
  }
  // The count leaves out the closing zero: two characters of 2 bytes give a count of 4 in a block
  // of 10 bytes.
  const auto bytes = static_cast<std::uint32_t>(length * sizeof(wchar_t));
  auto* block = static_cast<unsigned char*>(::operator new(kPrefixBytes + bytes + sizeof(wchar_t)));
  std::memcpy(block, &bytes, kPrefixBytes);
  auto* chars = reinterpret_cast<wchar_t*>(block + kPrefixBytes);
  if (length > 0) std::wmemcpy(chars, text, length);
  chars[length] = L'\0';
  return chars;
}

// Takes the pointer to the characters, and must step back to the address that operator new
// returned.
void FreeBstr(wchar_t* bstr) {
  ::operator delete(reinterpret_cast<unsigned char*>(bstr) - kPrefixBytes);
}

}  // namespace

CZyBSTR::CZyBSTR(const CZyStringW& text)
    : bstr_(AllocateBstr(text.GetString(), text.GetLength())) {}

// A null text still gets a block, with length zero, so ByteLength and FreeBstr have a prefix to
// step back to.
CZyBSTR::CZyBSTR(const wchar_t* text)
    : bstr_(AllocateBstr(text, text == nullptr ? 0 : std::wcslen(text))) {}

CZyBSTR::CZyBSTR(const CZyBSTR& other)
    : bstr_(AllocateBstr(other.bstr_, other.ByteLength() / sizeof(wchar_t))) {}

CZyBSTR& CZyBSTR::operator=(const CZyBSTR& other) {
  if (this != &other) {
    // Allocated before the old block is freed, so this string stays intact if the allocation
    // throws.
    wchar_t* fresh = AllocateBstr(other.bstr_, other.ByteLength() / sizeof(wchar_t));
    FreeBstr(bstr_);
    bstr_ = fresh;
  }
  return *this;
}

CZyBSTR::~CZyBSTR() {
  FreeBstr(bstr_);
}

std::uint32_t CZyBSTR::ByteLength() const noexcept {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(bstr_) - kPrefixBytes, kPrefixBytes);
  return bytes;
}
