#include "tessel/data_value.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "array_node.h"
#include "number_text.h"
#include "tree_ops.h"

namespace tessel {

using internal::ArrayNode;

namespace internal {

ArrayNode::~ArrayNode() {
  for (uint32_t i = 0; i < count; ++i) items[i].~DataValue();
  ::operator delete(items);
}

void ArrayNode::growTo(uint32_t required) {
  if (required > capacity) {
    uint64_t grown = uint64_t{capacity} + capacity / 2;
    uint32_t fresh_capacity = grown > DataValue::kMaxElements
                                  ? required
                                  : std::max(static_cast<uint32_t>(grown), required);
    auto* fresh = static_cast<DataValue*>(::operator new(sizeof(DataValue) * fresh_capacity));
    // A moved-from value is null and owns nothing, so the old slots need no
    // destruction.
    for (uint32_t i = 0; i < count; ++i) new (&fresh[i]) DataValue(std::move(items[i]));
    ::operator delete(items);
    items = fresh;
    capacity = fresh_capacity;
  }
  for (uint32_t i = count; i < required; ++i) new (&items[i]) DataValue();
  count = required;
}

}  // namespace internal

namespace {

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

DataValue::Members& EmptyMembers() {
  // Never changed: its range is empty, and nothing inserts through it.
  static DataValue::Members empty;
  return empty;
}

}  // namespace

// ---- Life cycle -------------------------------------------------------------

DataValue::DataValue(std::string_view bytes) : type_(DataType::string) {
  payload_.string = new std::string(bytes);
}

DataValue::DataValue(const DataValue& other) : type_(other.type_) {
  switch (type_) {
    case DataType::string:
      payload_.string = new std::string(*other.payload_.string);
      break;
    case DataType::array:
      payload_.array = DataValueTreeOps::clone(*other.payload_.array);
      break;
    default:
      payload_ = other.payload_;
      break;
  }
}

void DataValue::releaseOwned() noexcept {
  if (type_ == DataType::string) {
    delete payload_.string;
  } else if (type_ == DataType::array) {
    DataValueTreeOps::destroy(payload_.array);
  }
  type_ = DataType::null;
}

DataValue& DataValue::operator=(const DataValue& other) {
  DataValue copy(other);
  swap(copy);
  return *this;
}

DataValue& DataValue::operator=(DataValue&& other) noexcept {
  // Through a temporary, so that `other` may live inside this value.
  DataValue taken(std::move(other));
  swap(taken);
  return *this;
}

DataValue& DataValue::operator=(int32_t i) noexcept {
  reset();
  type_ = DataType::integer;
  payload_.integer = i;
  return *this;
}

DataValue& DataValue::operator=(bool b) noexcept {
  reset();
  type_ = DataType::boolean;
  payload_.boolean = b ? 1 : 0;
  return *this;
}

DataValue& DataValue::operator=(double d) noexcept {
  reset();
  type_ = DataType::number;
  payload_.number = d;
  return *this;
}

DataValue& DataValue::operator=(std::string_view bytes) {
  if (type_ == DataType::string) {
    payload_.string->assign(bytes.data(), bytes.size());
    return *this;
  }
  auto* text = new std::string(bytes);
  reset();
  type_ = DataType::string;
  payload_.string = text;
  return *this;
}

DataValue& DataValue::operator=(std::string&& bytes) {
  if (type_ == DataType::string) {
    *payload_.string = std::move(bytes);
    return *this;
  }
  auto* text = new std::string(std::move(bytes));
  reset();
  type_ = DataType::string;
  payload_.string = text;
  return *this;
}

DataValue& DataValue::operator=(const char* text) {
  return *this = std::string_view(text ? text : "");
}

void DataValue::reset() noexcept {
  if (type_ >= DataType::string) releaseOwned();
  type_ = DataType::null;
}

void DataValue::swap(DataValue& other) noexcept {
  std::swap(type_, other.type_);
  std::swap(payload_, other.payload_);
}

// ---- Inspection -------------------------------------------------------------

int32_t DataValue::size() const noexcept {
  return isArray() ? static_cast<int32_t>(payload_.array->count) : 0;
}

int32_t DataValue::keyCount() const noexcept {
  return isArray() ? static_cast<int32_t>(payload_.array->members.size()) : 0;
}

uint32_t DataValue::capacity() const noexcept {
  return isArray() ? payload_.array->capacity : 0;
}

const std::string& DataValue::stringValue() const noexcept {
  return type_ == DataType::string ? *payload_.string : EmptyString();
}

const DataValue* DataValue::find(std::string_view key) const noexcept {
  if (!isArray()) return nullptr;
  const Members& members = payload_.array->members;
  auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

const DataValue* DataValue::element(uint32_t index) const noexcept {
  if (!isArray() || index >= payload_.array->count) return nullptr;
  return &payload_.array->items[index];
}

// ---- Access -----------------------------------------------------------------

void DataValue::ensureArray() {
  if (isArray()) return;
  auto* node = new ArrayNode();  // before the release: a failure changes nothing
  reset();
  type_ = DataType::array;
  payload_.array = node;
}

DataValue& DataValue::at(uint32_t index) {
  ensureArray();
  if (index >= kMaxElements) throw std::length_error("DataValue::at: index past the element limit");
  ArrayNode& node = *payload_.array;
  if (index >= node.count) node.growTo(index + 1);
  return node.items[index];
}

DataValue& DataValue::member(std::string_view key) {
  ensureArray();
  Members& members = payload_.array->members;
  auto it = members.lower_bound(key);
  if (it != members.end() && it->first == key) return it->second;
  if (members.size() >= kMaxMembers) {
    throw std::length_error("DataValue::member: keyed part at its member limit");
  }
  return members.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple())
      ->second;
}

// ---- Iteration --------------------------------------------------------------

DataValue::Iterator DataValue::begin() noexcept {
  return isArray() ? payload_.array->items : nullptr;
}
DataValue::Iterator DataValue::end() noexcept {
  return isArray() ? payload_.array->items + payload_.array->count : nullptr;
}
DataValue::ConstIterator DataValue::begin() const noexcept {
  return isArray() ? payload_.array->items : nullptr;
}
DataValue::ConstIterator DataValue::end() const noexcept {
  return isArray() ? payload_.array->items + payload_.array->count : nullptr;
}
DataValue::MemberIterator DataValue::membersBegin() noexcept {
  return isArray() ? payload_.array->members.begin() : EmptyMembers().begin();
}
DataValue::MemberIterator DataValue::membersEnd() noexcept {
  return isArray() ? payload_.array->members.end() : EmptyMembers().end();
}
DataValue::ConstMemberIterator DataValue::membersBegin() const noexcept {
  return isArray() ? payload_.array->members.cbegin() : EmptyMembers().cbegin();
}
DataValue::ConstMemberIterator DataValue::membersEnd() const noexcept {
  return isArray() ? payload_.array->members.cend() : EmptyMembers().cend();
}

// ---- Readings ---------------------------------------------------------------

int32_t DataValue::asInt(int32_t fallback) const {
  switch (type_) {
    case DataType::integer:
      return payload_.integer;
    case DataType::number:
      return internal::TruncateToInt32(payload_.number);
    case DataType::string: {
      double number = 0;
      return parseNumber(number) ? internal::TruncateToInt32(number) : fallback;
    }
    default:
      return fallback;  // null, boolean and array have no integer reading
  }
}

std::string DataValue::asString(std::string_view fallback) const {
  switch (type_) {
    case DataType::boolean:
      return payload_.boolean != 0 ? "true" : "false";
    case DataType::integer:
    case DataType::number: {
      std::string text;
      formatNumber(text);
      return text;
    }
    case DataType::string:
      return *payload_.string;
    default:
      return std::string(fallback);
  }
}

bool DataValue::parseNumber(double& out) const {
  if (type_ != DataType::string) return false;
  // c_str() ends the text at the first NUL byte, as the reading wants.
  return internal::ParseNumberText(payload_.string->c_str(), out);
}

bool DataValue::formatNumber(std::string& out) const {
  if (type_ == DataType::integer) {
    // Every 32-bit integer has fewer than 14 digits, so "%.14g" of it is its
    // plain decimal text.
    out = internal::FormatIntegerText(payload_.integer);
    return true;
  }
  if (type_ == DataType::number) {
    out = internal::FormatNumberText(payload_.number);
    return true;
  }
  return false;
}

bool operator==(const DataValue& a, const DataValue& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case DataType::null:
      return true;
    case DataType::boolean:
      return (a.payload_.boolean != 0) == (b.payload_.boolean != 0);
    case DataType::integer:
      return a.payload_.integer == b.payload_.integer;
    case DataType::number:
      return a.payload_.number == b.payload_.number;
    case DataType::string:
      return *a.payload_.string == *b.payload_.string;
    case DataType::array:
      return DataValueTreeOps::equal(*a.payload_.array, *b.payload_.array);
  }
  return false;
}

}  // namespace tessel
