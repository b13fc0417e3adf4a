// A meta name given in parts: a key, and for a dotted name a dot and the
// member name after it. The searches name a key's members this way, so that
// no name repeats the key's bytes however long the key is and however many
// members it has.

#ifndef TESSEL_SRC_MODULE_ENTRY_NAME_IN_PARTS_H_
#define TESSEL_SRC_MODULE_ENTRY_NAME_IN_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel::internal {

// The hash of a name's bytes (64-bit FNV-1a), the same whether the bytes come
// whole or in parts, so that the hash of each key.member continues from the
// key's without reading the key again.
class NameHasher {
 public:
  NameHasher& Add(std::string_view bytes) noexcept {
    for (char c : bytes) {
      state_ ^= static_cast<unsigned char>(c);
      state_ *= kPrime;
    }
    return *this;
  }
  uint64_t Value() const noexcept { return state_; }

 private:
  static constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  static constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t state_ = kOffsetBasis;
};

inline uint64_t HashName(std::string_view text) noexcept {
  return NameHasher().Add(text).Value();
}

// The name's bytes are head, then "." and tail when dotted. The views must
// outlive the name; `hash` is HashName of the bytes.
struct NameInParts {
  std::string_view head;
  std::string_view tail;
  bool dotted = false;
  uint64_t hash = 0;

  // A name given whole.
  static NameInParts Whole(std::string_view text) noexcept {
    return {text, {}, false, HashName(text)};
  }

  std::size_t size() const noexcept { return head.size() + (dotted ? 1 + tail.size() : 0); }

  // True when `text` is the name's bytes, compared part by part in place.
  bool Spells(std::string_view text) const noexcept {
    if (text.size() != size()) return false;
    if (text.substr(0, head.size()) != head) return false;
    if (!dotted) return true;
    return text[head.size()] == '.' && text.substr(head.size() + 1) == tail;
  }

  // The bytes in one string, for tools and tests that show a name; the
  // searches never need it.
  std::string str() const {
    std::string text;
    text.reserve(size());
    text.append(head);
    if (dotted) text.append(".").append(tail);
    return text;
  }
  explicit operator std::string() const { return str(); }

  friend bool operator==(const NameInParts& name, std::string_view text) noexcept {
    return name.Spells(text);
  }
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_ENTRY_NAME_IN_PARTS_H_
