// Turns fuzzer bytes into DataValues. Every byte string decodes to something:
// the grammar has no errors, and running out of bytes closes what is open.
//
//   'n'                 null
//   't' 'f'             true, false
//   'i' b0 b1 b2 b3     integer, little-endian
//   'd' b0 .. b7        number, the bits of a little-endian double
//   's' n bytes...      string of the next n bytes (n is one byte)
//   '['                 opens an array; inside it
//       'k' n bytes...  names the member that the next value goes to
//       ']'             closes the array
//       anything else   a value appended to the sequence
//   any other byte      the integer of that byte
//
// So "[k\x07OpenUrls\x01u]" is {OpenUrl: "u"} and "[[k\x01ai\x01\x00\x00\x00]]"
// is [{a: 1}]. Nesting has no limit of its own; the walk is iterative.

#ifndef TESSEL_FUZZ_SUPPORT_VALUE_DECODER_H_
#define TESSEL_FUZZ_SUPPORT_VALUE_DECODER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::fuzzing {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  // The next byte, or 0 when there is none.
  uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
  // Up to `n` next bytes.
  std::string_view Bytes(size_t n) {
    size_t take = n < size_ - pos_ ? n : size_ - pos_;
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
  }
  // A byte string led by its one-byte length.
  std::string_view Counted() { return Bytes(Byte()); }
  template <class T>
  T Fixed() {
    T out{};
    std::string_view raw = Bytes(sizeof(T));
    std::memcpy(&out, raw.data(), raw.size());
    return out;
  }
  void Unread() { --pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads one value; at the end of the input that is null.
inline DataValue DecodeValue(ByteReader& in) {
  DataValue root;
  std::vector<DataValue*> open;  // arrays being filled, innermost last
  DataValue* slot = &root;
  for (;;) {
    if (!open.empty()) {
      if (in.empty()) break;
      uint8_t b = in.Byte();
      if (b == ']') {
        open.pop_back();
        if (open.empty()) break;
        continue;
      }
      if (b == 'k') {
        slot = &open.back()->member(in.Counted());
      } else {
        in.Unread();
        slot = &open.back()->at(static_cast<uint32_t>(open.back()->size()));
      }
    }
    if (in.empty()) break;
    uint8_t op = in.Byte();
    switch (op) {
      case 'n':
        *slot = DataValue();
        break;
      case 't':
        *slot = true;
        break;
      case 'f':
        *slot = false;
        break;
      case 'i':
        *slot = in.Fixed<int32_t>();
        break;
      case 'd':
        *slot = in.Fixed<double>();
        break;
      case 's':
        *slot = in.Counted();
        break;
      case '[':
        slot->ensureArray();
        open.push_back(slot);
        continue;
      default:
        *slot = static_cast<int32_t>(op);
        break;
    }
    if (open.empty()) break;
  }
  return root;
}

}  // namespace tessel::fuzzing

#endif  // TESSEL_FUZZ_SUPPORT_VALUE_DECODER_H_
