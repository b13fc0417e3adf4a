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
//    behind; find() is the non-creating lookup, and erase() takes a member
//    out again.
//
// Key order compares keys byte by byte as unsigned bytes, a proper prefix
// first ("B" < "a" < "ab" < "b").
//
// Building values:
//
//   DataValue query = DataValue::table({
//       {"Context", DataValue::table({{"Type", "Share"}, {"Value", 5}})},
//       {"Ids", DataValue::list({1, 2.5, true, "three"})}});
//   query.member("Ids").append(4);
//   for (const auto& [key, value] : query.members()) std::cout << key << ": " << value;
//
// Every integer type converts: a value that fits in 32 bits becomes an
// integer, any other a number; signed char and unsigned char are integers
// too. A character type (char, wchar_t, char8_t, char16_t, char32_t) does
// not convert at all, so that `v = ','` cannot store the number 44: write
// "," for a text. A pointer other than a text never converts.
//
// Looking a member up:
//
//   if (const DataValue* sep = v.find("sep")) use(*sep);   // null when absent
//   if (v.contains("sep")) ...
//
// find() gives a pointer, not an iterator: it does not compare with end().
//
// Where things live: a string of up to 14 bytes sits inside the value itself,
// a longer one in one block on the heap. An array of one element, of one
// member or of nothing holds just that (16 bytes for the element, 40 for the
// member, none for nothing), so that a deep value costs little per level;
// one that grows past that becomes a table. A table's sequence is one block that
// grows by half; its members sit in blocks that never move, reached through
// a B+ tree index, so that adding a member costs O(log n) whatever the order
// of the keys, and erasing one O(log n) too. So a reference to an element
// stays valid until the sequence grows, and a reference to a member (or a
// member's value) stays valid while the table lives, however many members
// are added to it or erased from it (but the erased member itself). Adding
// or erasing a member invalidates member iterators. Erasing an element moves
// the elements after it down one place: references and iterators from the
// erased one on then point one element further. An erased member's
// storage goes to the next member added, so a table that members pass
// through does not grow. A copy of a table is one allocation for the
// table and its keyed part. The module makes a search's result items each
// in one block, strings and nested values included (under glibc, two for
// an item past about a kibibyte); to a caller they are values like any
// other. Under glibc a table's elements are released last first, as C++ destroys
// an array, so that a large result's memory stays with the heap.
//
// Host and module build values from this one definition and must share the C
// runtime heap. Nothing here is exported by the module: a host links the
// static library tessel_data (Tessel::data) itself.
//
// A value has no lock: one value must not be changed by one thread while
// another uses it. Reading (find, element, iteration, copying, comparing)
// writes nothing, so several threads may read one value at once.
// Copying, assigning, comparing, destroying, reading and writing JSON never
// recurse on the depth of the value, so a value nested 33 million levels deep
// (64 MiB of "[[[...]]]") is handled like any other.
//
// Iteration: a range-for over a value visits its elements only; its members
// are reached through members(). Ask hasElements() and hasMembers(): a
// result item has seven members and no elements (size() is 0).
//
// The header is C++17.

#ifndef TESSEL_INCLUDE_TESSEL_DATA_VALUE_H_
#define TESSEL_INCLUDE_TESSEL_DATA_VALUE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tessel/internal/value_layout.h"
#include "tessel/internal/value_traits.h"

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

class DataValue;
struct DataMember;
class DataValueTreeOps;

namespace internal {
struct ArrayNode;
struct ArrayPayload;
struct MemberCell;
struct FlatTable;
struct MemberSlot;
struct MemberLeaf;
class ByteString;
class MemberTree;
class SortedTable;
class ValueBlock;
}  // namespace internal

// The bytes of a member's key. Reads like a std::string_view.
class DataKey {
 public:
  DataKey(const DataKey&) = delete;
  DataKey& operator=(const DataKey&) = delete;

  std::string_view view() const noexcept { return internal::StringBytes(bytes_); }
  operator std::string_view() const noexcept { return view(); }

  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  // A copy of the bytes; a key indexes a std::map<std::string, ...> as
  // copied[key.str()], or copied.emplace(key, value).
  std::string str() const { return std::string(view()); }

  friend bool operator==(const DataKey& a, const DataKey& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator!=(const DataKey& a, const DataKey& b) noexcept {
    return a.view() != b.view();
  }
  friend bool operator<(const DataKey& a, const DataKey& b) noexcept { return a.view() < b.view(); }
  friend bool operator==(const DataKey& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(std::string_view a, const DataKey& b) noexcept { return a == b.view(); }
  friend bool operator!=(const DataKey& a, std::string_view b) noexcept { return a.view() != b; }
  friend bool operator!=(std::string_view a, const DataKey& b) noexcept { return a != b.view(); }
  friend bool operator==(const DataKey& a, const char* b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend bool operator!=(const DataKey& a, const char* b) noexcept { return !(a == b); }
  friend bool operator==(const DataKey& a, const std::string& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend bool operator!=(const DataKey& a, const std::string& b) noexcept { return !(a == b); }
  // The key's bytes as they are.
  friend std::ostream& operator<<(std::ostream& out, const DataKey& key);

 private:
  friend class DataValue;
  friend struct DataMember;
  friend class DataValueTreeOps;
  friend struct internal::ArrayNode;
  friend class internal::ByteString;
  explicit DataKey(std::string_view text);
  // Takes over sixteen bytes laid out already.
  explicit DataKey(const unsigned char (&laid_out)[16]) noexcept : bytes_{} {
    std::memcpy(bytes_, laid_out, sizeof bytes_);
  }
  ~DataKey() {
    if (bytes_[internal::kTagByte] == internal::kTagHeapString) ReleaseHeap();
  }
  void ReleaseHeap() noexcept;

  // The layout of a string value's bytes (see DataValue::bytes_).
  alignas(8) unsigned char bytes_[16];
};

class DataValue {
 public:
  template <bool kConst>
  class BasicElementIterator;
  using Iterator = BasicElementIterator<false>;
  using ConstIterator = BasicElementIterator<true>;
  template <bool kConst>
  class BasicMemberIterator;
  using MemberIterator = BasicMemberIterator<false>;
  using ConstMemberIterator = BasicMemberIterator<true>;
  template <bool kConst>
  class BasicMemberRange;
  using Members = BasicMemberRange<false>;
  using ConstMembers = BasicMemberRange<true>;

  // Limits of one value's parts. Going past them throws std::length_error.
  static constexpr uint32_t kMaxElements = 153'391'689;
  static constexpr uint32_t kMaxMembers = 63'161'282;

  // ---- Life cycle -------------------------------------------------------

  DataValue() noexcept : bytes_{} {}
  template <typename T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
  DataValue(T b) noexcept : bytes_{} {  // only bool itself: a pointer does not convert
    setBoolean(b);
  }
  template <typename T, std::enable_if_t<internal::kIsValueInteger<T>, int> = 0>
  DataValue(T n) noexcept : bytes_{} {
    setWhole(n);
  }
  // A character would otherwise reach DataValue(double): say "x" for a text
  // or int{'x'} for its code.
  template <typename T, std::enable_if_t<internal::kIsCharacter<T>, int> = 0>
  DataValue(T c) = delete;
  DataValue(double d) noexcept : bytes_{} { setNumber(d); }
  DataValue(std::string_view bytes);
  DataValue(const std::string& bytes) : DataValue(std::string_view(bytes)) {}
  DataValue(const char* text) : DataValue(std::string_view(text ? text : "")) {}
  DataValue(std::nullptr_t) = delete;  // say DataValue() for null

  // A sequence of these elements; a table of these members (a key given
  // twice keeps its last value).
  static DataValue list(std::initializer_list<DataValue> elements);
  static DataValue table(std::initializer_list<std::pair<std::string_view, DataValue>> members);

  DataValue(const DataValue& other);
  DataValue(DataValue&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTagByte] = kTagNull;
  }
  ~DataValue() {
    if (bytes_[kTagByte] >= kTagHeapString) releaseOwned();
  }

  // Every assignment releases what the target held and returns the target.
  // Copy assignment builds the copy first, so a failed copy changes nothing
  // and a value may be assigned one of its own members, or be copied into
  // one (v.member("b") = v). Move assignment takes the source's payload and
  // leaves the source null. A move into one of the source's own members or
  // elements (v.member("b") = std::move(v)) would make the value hold itself:
  // it changes nothing. Moving a value into a value nested deeper inside it
  // is not allowed.
  DataValue& operator=(const DataValue& other);
  DataValue& operator=(DataValue&& other) noexcept;
  template <typename T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
  DataValue& operator=(T b) noexcept {
    reset();
    setBoolean(b);
    return *this;
  }
  template <typename T, std::enable_if_t<internal::kIsValueInteger<T>, int> = 0>
  DataValue& operator=(T n) noexcept {
    reset();
    setWhole(n);
    return *this;
  }
  template <typename T, std::enable_if_t<internal::kIsCharacter<T>, int> = 0>
  DataValue& operator=(T c) = delete;
  DataValue& operator=(double d) noexcept {
    reset();
    setNumber(d);
    return *this;
  }
  DataValue& operator=(std::string_view bytes);  // a byte string, NULs included
  DataValue& operator=(const std::string& bytes) { return *this = std::string_view(bytes); }
  DataValue& operator=(const char* text);  // zero-ended text; null reads as ""
  DataValue& operator=(std::nullptr_t) = delete;

  // Releases everything the value owns; the value becomes null.
  void reset() noexcept;
  void swap(DataValue& other) noexcept;

  // ---- Inspection (never changes the value) -------------------------------

  DataType type() const noexcept {
    return bytes_[kTagByte] == kTagInlineString ? DataType::string
                                                : static_cast<DataType>(bytes_[kTagByte]);
  }
  bool isNull() const noexcept { return bytes_[kTagByte] == kTagNull; }
  bool isBoolean() const noexcept { return bytes_[kTagByte] == kTagBoolean; }
  bool isInteger() const noexcept { return bytes_[kTagByte] == kTagInteger; }
  bool isNumber() const noexcept { return bytes_[kTagByte] == kTagNumber; }
  bool isString() const noexcept { return type() == DataType::string; }
  bool isArray() const noexcept { return bytes_[kTagByte] == kTagArray; }
  // Elements of the sequence part; 0 for every kind but array.
  int32_t size() const noexcept;
  // No elements and no members: size() and keyCount() are 0. True for every
  // kind but an array that holds something (a string has no elements).
  bool empty() const noexcept;
  // Members of the keyed part; 0 for every kind but array.
  int32_t keyCount() const noexcept;
  // What a table holds, asked by name. A table may hold members and no
  // elements (a result item: size() is 0, and a range-for over the value
  // visits nothing; its members are reached through members()).
  bool hasElements() const noexcept { return size() > 0; }
  bool hasMembers() const noexcept { return keyCount() > 0; }
  // Room in the sequence storage; 0 for every kind but array.
  uint32_t capacity() const noexcept;

  // Payloads, for hosts that walk a value. Each yields its kind's payload, or
  // false / 0 / the empty string for a value of another kind. The bytes of a
  // string stay valid until the value changes. An integer is no number:
  // numberValue() of DataValue(1) is 0, and DataValue(1) == DataValue(1.0) is
  // false (asInt() reads either). A whole number past 32 bits is a number
  // (intValue() of 5e9 is 0). JSON's {} reads as an empty array, written
  // back as [].
  bool boolValue() const noexcept { return isBoolean() && bytes_[0] != 0; }
  int32_t intValue() const noexcept {
    int32_t i = 0;
    if (isInteger()) std::memcpy(&i, bytes_, sizeof i);
    return i;
  }
  double numberValue() const noexcept {
    double d = 0.0;
    if (isNumber()) std::memcpy(&d, bytes_, sizeof d);
    return d;
  }
  std::string_view stringValue() const noexcept {
    return isString() ? internal::StringBytes(bytes_) : std::string_view();
  }

  // The member under `key`, or null when the value is not an array or has no
  // such member. Never creates anything. The answer is a pointer, tested
  // against null; it is no iterator, and comparing it with end() (the end of
  // the elements) does not compile:
  //   if (const DataValue* sep = v.find("sep")) use(*sep);
  //
  // Every member that takes a key takes a std::string_view, a std::string or
  // a zero-ended text, where a null pointer reads as "" (as member(nullptr)
  // does). An integer is no key: v.find(0), v.erase(0) or v.contains(0) do
  // not compile (eraseElement(0) removes element 0).
  const DataValue* find(std::string_view key) const noexcept;
  DataValue* find(std::string_view key) noexcept;
  const DataValue* find(const char* key) const noexcept {
    return find(std::string_view(key ? key : ""));
  }
  DataValue* find(const char* key) noexcept { return find(std::string_view(key ? key : "")); }
  const DataValue* find(const std::string& key) const noexcept {
    return find(std::string_view(key));
  }
  DataValue* find(const std::string& key) noexcept { return find(std::string_view(key)); }
  template <typename T, std::enable_if_t<internal::kIsNotAKey<T>, int> = 0>
  const DataValue* find(T) const = delete;
  template <typename T, std::enable_if_t<internal::kIsNotAKey<T>, int> = 0>
  DataValue* find(T) = delete;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  bool contains(const char* key) const noexcept { return find(key) != nullptr; }
  bool contains(const std::string& key) const noexcept { return find(key) != nullptr; }
  template <typename T, std::enable_if_t<internal::kIsNotAKey<T>, int> = 0>
  bool contains(T) const = delete;
  // The element at `index`, or null when there is none.
  const DataValue* element(uint32_t index) const noexcept;

  // ---- Access (may change the value) ------------------------------------

  // A value that is not an array becomes an empty array; its content is lost.
  void ensureArray();
  // Room for `more` members beyond the present ones (after ensureArray), so
  // that adding them in key order after the present keys allocates nothing
  // for the keyed part (in another order the index may need more). Throws
  // std::length_error past the member limit.
  void reserveMembers(uint32_t more);
  // The element at `index`, growing the sequence with null elements up to it.
  // at(size()) appends one null element. Throws std::length_error for an
  // index of kMaxElements or more (after ensureArray, sequence unchanged).
  DataValue& at(uint32_t index);
  // Appends `value` behind the last element (after ensureArray) and returns
  // the new element. On a failure the sequence is as it was.
  DataValue& append(DataValue value);
  // The member under `key`, created null when absent.
  DataValue& member(std::string_view key);
  DataValue& member(const char* key) { return member(std::string_view(key ? key : "")); }
  DataValue& member(const std::string& key) { return member(std::string_view(key)); }
  template <typename T, std::enable_if_t<internal::kIsNotAKey<T>, int> = 0>
  DataValue& member(T) = delete;
  // Removes the member under `key`: 1 when there was one, else 0 (also for a
  // value that is not an array, which stays as it is). The member's key and
  // value are released; every other member stays where it is, so references
  // to them stay valid. `key` may be the member's own key. Allocates nothing
  // and never throws. O(log n).
  std::size_t erase(std::string_view key) noexcept;
  std::size_t erase(const char* key) noexcept { return erase(std::string_view(key ? key : "")); }
  std::size_t erase(const std::string& key) noexcept { return erase(std::string_view(key)); }
  template <typename T, std::enable_if_t<internal::kIsNotAKey<T>, int> = 0>
  std::size_t erase(T) = delete;
  // Removes the element at `position` (an iterator of this value's, not
  // end()) and returns the position of the element after it. The elements
  // after it move down one place (as std::vector::erase moves them), so
  // element references and iterators from `position` on are invalidated;
  // those before it and every member stay valid. Allocates nothing.
  Iterator erase(ConstIterator position) noexcept;
  // Removes the element at `index`: true when there was one.
  bool eraseElement(uint32_t index) noexcept;
  // Removes the last element, if any, in constant time.
  void pop_back() noexcept;
  // Removes the member at `position` (not membersEnd()) and returns the
  // position of the member after it, so that a loop may erase as it walks:
  //   for (auto it = v.membersBegin(); it != v.membersEnd();)
  //     it = drop(*it) ? v.erase(it) : std::next(it);
  // Other members stay where they are (references to them stay valid);
  // other member iterators are invalidated. O(log n); allocates nothing.
  MemberIterator erase(ConstMemberIterator position) noexcept;
  // Empties the value and keeps its kind, as a default value of that kind:
  // an array loses its elements and members and stays an (empty) array, a
  // string becomes "", an integer 0, a number 0.0, a boolean false, and null
  // stays null. An array keeps its sequence storage (capacity()), as
  // std::vector::clear does, but for an array of one element alone, whose
  // storage is that element's; the members' storage is released.
  void clear() noexcept;

  // ---- Iteration (array values; other kinds give empty ranges) -----------
  //
  // Elements in index order through begin()/end() (random access), members
  // in key order through members(). Adding or erasing a member invalidates
  // member iterators; growing the sequence invalidates element iterators.

  Iterator begin() noexcept;
  Iterator end() noexcept;
  ConstIterator begin() const noexcept;
  ConstIterator end() const noexcept;
  // The members in key order, as DataMember {first: key, second: value}:
  //   for (auto& [key, value] : v.members()) ...
  Members members() noexcept;
  ConstMembers members() const noexcept;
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
  friend bool operator!=(const DataValue& a, const DataValue& b) { return !(a == b); }

 private:
  friend struct internal::ArrayNode;
  friend struct internal::ArrayPayload;
  friend class internal::ByteString;
  friend class internal::SortedTable;
  friend class internal::ValueBlock;
  friend class DataValueTreeOps;

  // The sixteen bytes: see internal::kTagByte.
  static constexpr std::size_t kTagByte = internal::kTagByte;
  static constexpr unsigned char kTagNull = internal::kTagNull;
  static constexpr unsigned char kTagBoolean = internal::kTagBoolean;
  static constexpr unsigned char kTagInteger = internal::kTagInteger;
  static constexpr unsigned char kTagNumber = internal::kTagNumber;
  static constexpr unsigned char kTagHeapString = internal::kTagHeapString;
  static constexpr unsigned char kTagArray = internal::kTagArray;
  static constexpr unsigned char kTagInlineString = internal::kTagInlineString;

  void setBoolean(bool b) noexcept {
    bytes_[0] = b ? 1 : 0;
    bytes_[kTagByte] = kTagBoolean;
  }
  template <typename T>
  void setWhole(T n) noexcept {
    if (internal::FitsInt32(n)) {
      auto i = static_cast<int32_t>(n);
      std::memcpy(bytes_, &i, sizeof i);
      bytes_[kTagByte] = kTagInteger;
    } else {
      setNumber(static_cast<double>(n));
    }
  }
  void setNumber(double d) noexcept {
    std::memcpy(bytes_, &d, sizeof d);
    bytes_[kTagByte] = kTagNumber;
  }
  void releaseOwned() noexcept;
  // An array with room for `member_room` members; no storage for none.
  void becomeArray(uint32_t member_room);
  // The payload of an array as a node, made one first when it is a level of
  // one element, one member or none (data/array_shape.h). REQUIRES: isArray().
  internal::ArrayNode& asNode();

  alignas(8) unsigned char bytes_[16];
};

// Sixteen bytes, the size the host and the module share: the layout of
// tessel/internal/value_layout.h.
static_assert(sizeof(DataValue) == 16);

// One member of a table: `first` is its key, `second` its value. A copy is
// a member of no table, with a key and a value of its own, so that
//   for (auto [key, value] : v.members())   // copies each member
// works as it does over a std::map.
struct DataMember {
  const DataKey first;
  DataValue second;

  DataMember(const DataMember& other) : first(other.first.view()), second(other.second) {}
  DataMember& operator=(const DataMember&) = delete;

 private:
  friend struct internal::ArrayNode;
  friend struct internal::MemberCell;
  friend struct internal::FlatTable;
  friend class internal::MemberTree;
  friend class DataValueTreeOps;
  explicit DataMember(std::string_view key) : first(key) {}
  explicit DataMember(const unsigned char (&laid_out_key)[16]) noexcept : first(laid_out_key) {}
  DataMember(std::string_view key, const DataValue& value) : first(key), second(value) {}
};

// An element position. A class of its own, so that a pointer (what find()
// gives) never compares with one.
template <bool kConst>
class DataValue::BasicElementIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
#if defined(__cpp_lib_concepts)
  using iterator_concept = std::contiguous_iterator_tag;
  using element_type = std::conditional_t<kConst, const DataValue, DataValue>;
#endif
  using value_type = DataValue;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<kConst, const DataValue*, DataValue*>;
  using reference = std::conditional_t<kConst, const DataValue&, DataValue&>;

  BasicElementIterator() noexcept = default;
  template <bool kOther, std::enable_if_t<kConst && !kOther, int> = 0>
  BasicElementIterator(const BasicElementIterator<kOther>& other) noexcept : at_(other.at_) {}

  reference operator*() const noexcept {
    return *at_;
  }
  pointer operator->() const noexcept {
    return at_;
  }
  reference operator[](difference_type n) const noexcept {
    return at_[n];
  }

  BasicElementIterator& operator++() noexcept {
    ++at_;
    return *this;
  }
  BasicElementIterator operator++(int) noexcept {
    return BasicElementIterator(at_++);
  }
  BasicElementIterator& operator--() noexcept {
    --at_;
    return *this;
  }
  BasicElementIterator operator--(int) noexcept {
    return BasicElementIterator(at_--);
  }
  BasicElementIterator& operator+=(difference_type n) noexcept {
    at_ += n;
    return *this;
  }
  BasicElementIterator& operator-=(difference_type n) noexcept {
    at_ -= n;
    return *this;
  }
  friend BasicElementIterator operator+(BasicElementIterator it, difference_type n) noexcept {
    return it += n;
  }
  friend BasicElementIterator operator+(difference_type n, BasicElementIterator it) noexcept {
    return it += n;
  }
  friend BasicElementIterator operator-(BasicElementIterator it, difference_type n) noexcept {
    return it -= n;
  }
  friend difference_type operator-(const BasicElementIterator& a,
                                   const BasicElementIterator& b) noexcept {
    return a.at_ - b.at_;
  }
  friend bool operator==(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ == b.at_;
  }
  friend bool operator!=(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ != b.at_;
  }
  friend bool operator<(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ < b.at_;
  }
  friend bool operator>(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ > b.at_;
  }
  friend bool operator<=(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ <= b.at_;
  }
  friend bool operator>=(const BasicElementIterator& a, const BasicElementIterator& b) noexcept {
    return a.at_ >= b.at_;
  }

 private:
  friend class DataValue;
  template <bool>
  friend class BasicElementIterator;
  explicit BasicElementIterator(pointer at) noexcept : at_(at) {}
  pointer at_ = nullptr;
};

template <bool kConst>
class DataValue::BasicMemberIterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = DataMember;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<kConst, const DataMember*, DataMember*>;
  using reference = std::conditional_t<kConst, const DataMember&, DataMember&>;

  BasicMemberIterator() noexcept = default;
  template <bool kOther, std::enable_if_t<kConst && !kOther, int> = 0>
  BasicMemberIterator(const BasicMemberIterator<kOther>& other) noexcept
      : at_(other.at_), leaf_end_(other.leaf_end_), leaf_(other.leaf_), stride_(other.stride_) {}

  // Every position starts with the member's address: an index slot, or an
  // entry of a flat table's order.
  reference operator*() const noexcept { return *Member(); }
  pointer operator->() const noexcept { return Member(); }
  // The end of a table is one past the last slot of its last leaf; no other
  // position is ever one past the slots of a leaf.
  BasicMemberIterator& operator++() noexcept {
    at_ += stride_;
    if (at_ == leaf_end_ && leaf_->next != nullptr) {
      leaf_ = leaf_->next;
      at_ = reinterpret_cast<const unsigned char*>(leaf_->Slots());
      leaf_end_ = at_ + stride_ * leaf_->count;
    }
    return *this;
  }
  BasicMemberIterator operator++(int) noexcept {
    BasicMemberIterator before = *this;
    ++*this;
    return before;
  }
  BasicMemberIterator& operator--() noexcept {
    if (at_ == reinterpret_cast<const unsigned char*>(leaf_->Slots())) {
      leaf_ = leaf_->previous;
      leaf_end_ = reinterpret_cast<const unsigned char*>(leaf_->Slots()) + stride_ * leaf_->count;
      at_ = leaf_end_;
    }
    at_ -= stride_;
    return *this;
  }
  BasicMemberIterator operator--(int) noexcept {
    BasicMemberIterator before = *this;
    --*this;
    return before;
  }
  friend bool operator==(const BasicMemberIterator& a, const BasicMemberIterator& b) noexcept {
    return a.at_ == b.at_;
  }
  friend bool operator!=(const BasicMemberIterator& a, const BasicMemberIterator& b) noexcept {
    return a.at_ != b.at_;
  }

 private:
  friend class DataValue;
  template <bool>
  friend class BasicMemberIterator;
  template <bool>
  friend class BasicMemberRange;
  // At slot `at` of `leaf` (null for a table without an index).
  BasicMemberIterator(const internal::MemberLeaf* leaf, uint32_t at) noexcept
      : at_(leaf != nullptr ? reinterpret_cast<const unsigned char*>(leaf->Slots() + at) : nullptr),
        leaf_end_(leaf != nullptr
                      ? reinterpret_cast<const unsigned char*>(leaf->Slots() + leaf->count)
                      : nullptr),
        leaf_(leaf) {}
  // At `at`, a position `stride` bytes long before `end` under a leaf with
  // nothing after it (a table of one member, or a flat one).
  BasicMemberIterator(const void* at, const void* end, const internal::MemberLeaf* leaf,
                      uint32_t stride) noexcept
      : at_(static_cast<const unsigned char*>(at)),
        leaf_end_(static_cast<const unsigned char*>(end)),
        leaf_(leaf),
        stride_(stride) {}
  pointer Member() const noexcept {
    DataMember* member;
    std::memcpy(&member, at_, sizeof member);
    return member;
  }
  const unsigned char* at_ = nullptr;
  const unsigned char* leaf_end_ = nullptr;
  const internal::MemberLeaf* leaf_ = nullptr;
  uint32_t stride_ = sizeof(internal::MemberSlot);
};

template <bool kConst>
class DataValue::BasicMemberRange {
 public:
  using iterator = BasicMemberIterator<kConst>;
  iterator begin() const noexcept { return begin_; }
  iterator end() const noexcept { return end_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

 private:
  friend class DataValue;
  BasicMemberRange(iterator b, iterator e, std::size_t size) noexcept
      : begin_(b), end_(e), size_(size) {}
  iterator begin_;
  iterator end_;
  std::size_t size_;
};

inline void swap(DataValue& a, DataValue& b) noexcept {
  a.swap(b);
}

// Writes the value as one line of JSON text, as toJson of <tessel/json.h>
// does.
std::ostream& operator<<(std::ostream& out, const DataValue& value);

}  // namespace tessel

#endif  // TESSEL_INCLUDE_TESSEL_DATA_VALUE_H_
