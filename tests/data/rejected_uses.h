// What must not compile with DataValue, as static_asserts: each line would
// otherwise build a wrong value or a wrong test without a word. Included by
// a C++17 and a C++20 test, so both languages are held to it.

#ifndef TESSEL_TESTS_DATA_REJECTED_USES_H_
#define TESSEL_TESTS_DATA_REJECTED_USES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tessel/data_value.h"

namespace tessel::rejected_uses {

template <typename...>
using Void = void;

// v.append(x)
template <typename T, typename = void>
constexpr bool kAppends = false;
template <typename T>
constexpr bool kAppends<T, Void<decltype(std::declval<DataValue&>().append(std::declval<T>()))>> =
    true;

// DataValue::list({x})
template <typename T, typename = void>
constexpr bool kListed = false;
template <typename T>
constexpr bool kListed<T, Void<decltype(DataValue::list({std::declval<T>()}))>> = true;

// DataValue::table({{"k", x}})
template <typename T, typename = void>
constexpr bool kTabled = false;
template <typename T>
constexpr bool kTabled<T, Void<decltype(DataValue::table({{"k", std::declval<T>()}}))>> = true;

// a == b, a != b
template <typename A, typename B, typename = void>
constexpr bool kEqualityCompares = false;
template <typename A, typename B>
constexpr bool kEqualityCompares<A, B,
                                 Void<decltype(std::declval<A>() == std::declval<B>()),
                                      decltype(std::declval<A>() != std::declval<B>())>> = true;

// Every way a value is made from a T.
template <typename T>
constexpr bool kMakesValue =
    std::is_constructible_v<DataValue, T> || std::is_convertible_v<T, DataValue> ||
    std::is_assignable_v<DataValue&, T> || kAppends<T> || kListed<T> || kTabled<T>;
// ... and every one of them at once, for what must convert.
template <typename T>
constexpr bool kMakesValueEveryWay =
    std::is_constructible_v<DataValue, T>&& std::is_convertible_v<T, DataValue>&&
        std::is_assignable_v<DataValue&, T>&& kAppends<T>&& kListed<T>&& kTabled<T>;

// A character reads as its code (',' as 44): no character type makes a value,
// nor a reference to one.
static_assert(!kMakesValue<char>);
static_assert(!kMakesValue<const char&>);
static_assert(!kMakesValue<wchar_t>);
static_assert(!kMakesValue<char16_t>);
static_assert(!kMakesValue<char32_t>);
#if defined(__cpp_char8_t)
static_assert(!kMakesValue<char8_t>);
#endif
static_assert(!kEqualityCompares<const DataValue&, char>);
// A null pointer and pointers other than a text.
static_assert(!kMakesValue<std::nullptr_t>);
static_assert(!kMakesValue<int*>);
static_assert(!kMakesValue<const void*>);

// What keeps converting.
static_assert(kMakesValueEveryWay<bool>);
static_assert(kMakesValueEveryWay<signed char>);
static_assert(kMakesValueEveryWay<unsigned char>);
static_assert(kMakesValueEveryWay<short>);
static_assert(kMakesValueEveryWay<unsigned short>);
static_assert(kMakesValueEveryWay<int>);
static_assert(kMakesValueEveryWay<unsigned>);
static_assert(kMakesValueEveryWay<long>);
static_assert(kMakesValueEveryWay<unsigned long>);
static_assert(kMakesValueEveryWay<long long>);
static_assert(kMakesValueEveryWay<unsigned long long>);
static_assert(kMakesValueEveryWay<const int64_t&>);
static_assert(kMakesValueEveryWay<std::size_t>);
static_assert(kMakesValueEveryWay<float>);
static_assert(kMakesValueEveryWay<double>);
static_assert(kMakesValueEveryWay<const char*>);
static_assert(kMakesValueEveryWay<const char (&)[4]>);
static_assert(kMakesValueEveryWay<std::string_view>);
static_assert(kMakesValueEveryWay<const std::string&>);
static_assert(kMakesValueEveryWay<std::string>);
static_assert(kMakesValueEveryWay<const DataValue&>);

// find() gives a pointer to a member, end() the end of the elements: the two
// never compare (if (v.find("k") != v.end()) would read a missing key as
// found whenever the value has an element). The iterators compare among
// themselves, the pointer with null.
using FindResult = decltype(std::declval<DataValue&>().find("k"));
using ConstFindResult = decltype(std::declval<const DataValue&>().find("k"));
static_assert(!kEqualityCompares<FindResult, DataValue::Iterator>);
static_assert(!kEqualityCompares<DataValue::Iterator, FindResult>);
static_assert(!kEqualityCompares<ConstFindResult, DataValue::ConstIterator>);
static_assert(!kEqualityCompares<FindResult, DataValue::ConstIterator>);
static_assert(!kEqualityCompares<ConstFindResult, DataValue::MemberIterator>);
static_assert(!kEqualityCompares<ConstFindResult, DataValue::ConstMemberIterator>);
static_assert(!std::is_convertible_v<DataValue::Iterator, const DataValue*>);
static_assert(!std::is_convertible_v<DataValue*, DataValue::Iterator>);
static_assert(kEqualityCompares<DataValue::Iterator, DataValue::ConstIterator>);
static_assert(kEqualityCompares<ConstFindResult, std::nullptr_t>);

// A key-taking member given an integer: a literal 0 would become a key from
// a null pointer (and the program die in strlen), and v.erase(0) reads as
// "remove element 0" to a user of other JSON libraries. None compiles; a
// null text reads as "".
template <typename K, typename = void>
constexpr bool kFinds = false;
template <typename K>
constexpr bool kFinds<K, Void<decltype(std::declval<DataValue&>().find(std::declval<K>()))>> = true;
template <typename K, typename = void>
constexpr bool kFindsConst = false;
template <typename K>
constexpr bool
    kFindsConst<K, Void<decltype(std::declval<const DataValue&>().find(std::declval<K>()))>> = true;
template <typename K, typename = void>
constexpr bool kContains = false;
template <typename K>
constexpr bool
    kContains<K, Void<decltype(std::declval<const DataValue&>().contains(std::declval<K>()))>> =
        true;
template <typename K, typename = void>
constexpr bool kErases = false;
template <typename K>
constexpr bool kErases<K, Void<decltype(std::declval<DataValue&>().erase(std::declval<K>()))>> =
    true;
template <typename K, typename = void>
constexpr bool kMembers = false;
template <typename K>
constexpr bool kMembers<K, Void<decltype(std::declval<DataValue&>().member(std::declval<K>()))>> =
    true;
template <typename K>
constexpr bool kTakesAsKey =
    kFinds<K> || kFindsConst<K> || kContains<K> || kErases<K> || kMembers<K>;
template <typename K>
constexpr bool kTakesAsKeyEveryWay =
    kFinds<K>&& kFindsConst<K>&& kContains<K>&& kErases<K>&& kMembers<K>;

static_assert(!kTakesAsKey<int>);  // v.erase(0), v.find(0), v.contains(0)
static_assert(!kTakesAsKey<long>);
static_assert(!kTakesAsKey<unsigned>);
static_assert(!kTakesAsKey<std::size_t>);
static_assert(!kTakesAsKey<bool>);
static_assert(!kTakesAsKey<char>);
static_assert(!kTakesAsKey<const int&>);
static_assert(!kTakesAsKey<DataType>);
static_assert(kTakesAsKeyEveryWay<std::nullptr_t>);  // reads as ""
static_assert(kTakesAsKeyEveryWay<const char*>);
static_assert(kTakesAsKeyEveryWay<const char (&)[2]>);
static_assert(kTakesAsKeyEveryWay<std::string_view>);
static_assert(kTakesAsKeyEveryWay<const std::string&>);
static_assert(kTakesAsKeyEveryWay<std::string>);

}  // namespace tessel::rejected_uses

#endif  // TESSEL_TESTS_DATA_REJECTED_USES_H_
