// DataValue: the self-describing value that a host and the Tessel module pass
// to each other.
//
// A value is one of six kinds (DataType). The array kind is a table with two
// parts at once: a sequence of elements addressed by index from 0, and a keyed
// part of members held in ascending key order. Elements and members are values
// again, so values nest to any depth.
//
// Two traits set the type apart:
//  * Plain value semantics. Every copy is deep; no two values share storage.
//  * Writing access. at() and member() first turn a value that is not an array
//    into an empty array, then create the element or member they are asked for.
//    Reading an absent member through member() therefore leaves a null member
//    behind; find() is the non-creating lookup.
//
// Key order compares keys byte by byte as unsigned bytes, a proper prefix
// first ("B" < "a" < "ab" < "b").
//
// Host and module build values from this one definition and must share the C
// runtime heap. Nothing here is exported by the module: a host links the
// static library tessel_data (Tessel::data) itself.
//
// A value has no lock: one value must not be used by two threads at once.
// Copying, assigning, comparing and destroying never recurse on the depth of
// the value, so a value nested a million levels deep is handled like any other.

#ifndef TESSEL_DATA_VALUE_H_
#define TESSEL_DATA_VALUE_H_

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace tessel {

// The kind of a value; the numbers are part of the shared definition.
enum class DataType : uint32_t {
  null = 0,
  boolean = 1,
  integer = 2,
  number = 3,
  string = 4,
  array = 5,
};

namespace internal {
struct ArrayNode;
}  // namespace internal

class DataValue {
 public:
  // The keyed part: an ordered map whose positions yield `first` (the key) and
  // `second` (the member's value).
  using Members = std::map<std::string, DataValue, std::less<>>;
  using MemberIterator = Members::iterator;
  using ConstMemberIterator = Members::const_iterator;
  using Iterator = DataValue*;
  using ConstIterator = const DataValue*;

  // Limits of one value's parts. Going past them throws std::length_error.
  static constexpr uint32_t kMaxElements = 153'391'689;
  static constexpr uint32_t kMaxMembers = 63'161'282;

  // ---- Life cycle -------------------------------------------------------

  DataValue() noexcept : type_(DataType::null), payload_{} {}
  explicit DataValue(bool b) noexcept : type_(DataType::boolean) { payload_.boolean = b ? 1 : 0; }
  explicit DataValue(int32_t i) noexcept : type_(DataType::integer) { payload_.integer = i; }
  explicit DataValue(double d) noexcept : type_(DataType::number) { payload_.number = d; }
  explicit DataValue(std::string_view bytes);
  explicit DataValue(const char* text) : DataValue(std::string_view(text ? text : "")) {}

  DataValue(const DataValue& other);
  DataValue(DataValue&& other) noexcept : type_(other.type_), payload_(other.payload_) {
    other.type_ = DataType::null;
  }
  ~DataValue() {
    if (type_ >= DataType::string) releaseOwned();
  }

  // Every assignment releases what the target held and returns the target.
  // Copy assignment builds the copy first, so a failed copy changes nothing
  // and a value may be assigned one of its own members.
  DataValue& operator=(const DataValue& other);
  DataValue& operator=(DataValue&& other) noexcept;
  DataValue& operator=(int32_t i) noexcept;
  DataValue& operator=(bool b) noexcept;
  DataValue& operator=(double d) noexcept;
  DataValue& operator=(std::string_view bytes);  // a byte string, NULs included
  DataValue& operator=(const std::string& bytes) { return *this = std::string_view(bytes); }
  DataValue& operator=(std::string&& bytes);
  DataValue& operator=(const char* text);  // zero-ended text; null reads as ""

  // Releases everything the value owns; the value becomes null.
  void reset() noexcept;
  void swap(DataValue& other) noexcept;

  // ---- Inspection (never changes the value) -------------------------------

  DataType type() const noexcept { return type_; }
  bool isNull() const noexcept { return type_ == DataType::null; }
  bool isArray() const noexcept { return type_ == DataType::array; }
  // Elements of the sequence part; 0 for every kind but array.
  int32_t size() const noexcept;
  // Members of the keyed part; 0 for every kind but array.
  int32_t keyCount() const noexcept;
  // Room in the sequence storage; 0 for every kind but array.
  uint32_t capacity() const noexcept;

  // Payloads, for hosts that walk a value. Each yields its kind's payload, or
  // false / 0 / the empty string for a value of another kind.
  bool boolValue() const noexcept { return type_ == DataType::boolean && payload_.boolean != 0; }
  int32_t intValue() const noexcept { return type_ == DataType::integer ? payload_.integer : 0; }
  double numberValue() const noexcept { return type_ == DataType::number ? payload_.number : 0.0; }
  const std::string& stringValue() const noexcept;

  // The member under `key`, or null when the value is not an array or has no
  // such member. Never creates anything.
  const DataValue* find(std::string_view key) const noexcept;
  // The element at `index`, or null when there is none.
  const DataValue* element(uint32_t index) const noexcept;

  // ---- Access (may change the value) ------------------------------------

  // A value that is not an array becomes an empty array; its content is lost.
  void ensureArray();
  // The element at `index`, growing the sequence with null elements up to it.
  // at(size()) appends one null element. Throws std::length_error for an
  // index of kMaxElements or more (after ensureArray, sequence unchanged).
  DataValue& at(uint32_t index);
  // The member under `key`, created null when absent.
  DataValue& member(std::string_view key);
  DataValue& member(const char* key) { return member(std::string_view(key ? key : "")); }
  DataValue& member(const std::string& key) { return member(std::string_view(key)); }

  // ---- Iteration (array values; other kinds give empty ranges) -----------

  Iterator begin() noexcept;
  Iterator end() noexcept;
  ConstIterator begin() const noexcept;
  ConstIterator end() const noexcept;
  MemberIterator membersBegin() noexcept;
  MemberIterator membersEnd() noexcept;
  ConstMemberIterator membersBegin() const noexcept;
  ConstMemberIterator membersEnd() const noexcept;

  // ---- Readings ---------------------------------------------------------

  // The value as a signed 32-bit integer: integers as they are, numbers
  // truncated toward zero, strings read as numbers (decimal or hexadecimal,
  // white space around them allowed); everything else gives `fallback`.
  // A number outside the 32-bit range, an infinity or a NaN gives INT32_MIN.
  int32_t asInt(int32_t fallback = 0) const;
  // The value as bytes: strings whole, "true"/"false" for booleans, integers
  // and numbers as printf's "%.14g" writes them; null and array give `fallback`.
  std::string asString(std::string_view fallback = {}) const;
  // For a string value: reads its text (up to a first NUL) as strtod reads it,
  // falling back to strtoul base 16 when the reading stops at an 'x'. True
  // when the whole text, trailing white space aside, is a number. Always the C
  // locale's conventions, whatever locale the process has set.
  bool parseNumber(double& out) const;
  // For an integer or number value: "%.14g" in the C locale. False for other
  // kinds, which have no such text.
  bool formatNumber(std::string& out) const;

  // Deep equality: same kind and payload, elements and members equal in order.
  friend bool operator==(const DataValue& a, const DataValue& b);

 private:
  friend struct internal::ArrayNode;
  friend class DataValueTreeOps;

  void releaseOwned() noexcept;

  // Only the alternative of the current kind is alive. Strings and arrays
  // live behind a pointer so that a value stays two words wide; a moved value
  // hands its pointer over.
  union Payload {
    uint8_t boolean;
    int32_t integer;
    double number;
    std::string* string;
    internal::ArrayNode* array;
  };

  DataType type_;
  Payload payload_;
};

inline void swap(DataValue& a, DataValue& b) noexcept {
  a.swap(b);
}

// Writes the value as one line of JSON text, as toJson of <tessel/json.h>
// does.
std::ostream& operator<<(std::ostream& out, const DataValue& value);

}  // namespace tessel

#endif  // TESSEL_DATA_VALUE_H_
