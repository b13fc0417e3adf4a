#include "tessel/json.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "byte_escapes.h"
#include "data/json_writer.h"
#include "read_reasons.h"
#include "text/text_position.h"

namespace tessel {

namespace {

using internal::PreparedJson;
using Json = nlohmann::json;

constexpr const char* kEndsEarly = "the text ends before the JSON value does";

// The reason of a parser error in our own words. The parser's message may
// quote the text it read, which may be part of a secret (a proxy file holds
// passwords), so none of it is passed on.
std::string ReasonOf(std::string_view message) {
  auto has = [&](std::string_view part) { return message.find(part) != std::string_view::npos; };
  if (has("number overflow")) return "a number beyond the range of a double";
  if (has("missing closing quote")) return internal::kReasonNoClosingQuote;
  if (has("control character")) return internal::kReasonControlCharacter;
  if (has("ill-formed UTF-8")) return internal::kReasonNotUtf8;
  if (has("surrogate")) return internal::kReasonUnpairedSurrogate;
  if (has("invalid string")) return internal::kReasonInvalidEscape;
  if (has("invalid number")) return "a number that is not valid JSON";
  if (has("invalid literal")) return "not a JSON value (a string needs double quotes)";
  if (has("unexpected end of input")) return kEndsEarly;
  if (has("expected end of input")) return "more text after the JSON value";
  if (has("object key")) return "expected a member name in double quotes";
  if (has("object separator")) return "expected ':' after a member name";
  if (has("unexpected '}'") || has("unexpected ']'")) return "expected a value here";
  return "not valid JSON here";
}

// Builds the value from the parser's events. Containers being filled sit on
// a stack of frames, one small frame a level (a text nested 33 million
// levels deep, what 64 MiB can hold, is read in a few hundred megabytes);
// the key just read and the values kept for a member "[]" live beside it.
class ValueBuilder {
 public:
  explicit ValueBuilder(const PreparedJson& prepared) : prepared_(prepared) {}

  bool null() { return Put(DataValue()); }
  bool boolean(bool b) { return Put(DataValue(b)); }
  bool number_integer(Json::number_integer_t n) { return PutWhole(n); }
  bool number_unsigned(Json::number_unsigned_t n) {
    if (n > static_cast<Json::number_unsigned_t>(std::numeric_limits<int32_t>::max())) {
      return Put(DataValue(static_cast<double>(n)));
    }
    return Put(DataValue(static_cast<int32_t>(n)));
  }
  // The parser itself refuses numbers beyond the double range.
  bool number_float(Json::number_float_t d, const std::string&) {
    return Put(DataValue(static_cast<double>(d)));
  }
  bool string(std::string& s) { return Put(DataValue(TakeString(s))); }
  bool binary(Json::binary_t&) { return false; }  // JSON text has none

  bool start_object(std::size_t) { return Open(false); }
  bool key(std::string& k) {
    key_ = TakeString(k);
    return true;
  }
  bool end_object() {
    Frame& frame = frames_.back();
    DataValue* target = frame.target;
    if (frame.square_key != SquareKey::kNone) {
      DataValue& square_value = squares_.back();
      if (frame.square_key == SquareKey::kSequence) {
        uint32_t index = 0;
        for (DataValue& element : square_value) target->at(index++) = std::move(element);
      } else {
        target->member("[]") = std::move(square_value);
      }
      squares_.pop_back();
    }
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(true); }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_ = ReasonOf(e.what());
    error_offset_ = position > 0 ? position - 1 : 0;
    return false;
  }

  DataValue& Root() { return root_; }
  const std::string& Error() const { return error_; }
  std::size_t ErrorOffset() const { return error_offset_; }

 private:
  // What the last member "[]" of an object was: an array is the sequence,
  // anything else a plain member. Only the last one counts, as for every
  // other key given twice, so it is kept aside (in squares_) until the
  // object ends.
  enum class SquareKey : unsigned char { kNone, kSequence, kMember };

  struct Frame {
    DataValue* target;
    bool is_object;
    SquareKey square_key;
  };

  std::string TakeString(std::string& parsed) {
    auto decoded = prepared_.byte_strings.find(string_index_++);
    return decoded != prepared_.byte_strings.end() ? decoded->second : std::move(parsed);
  }

  // Where the next value goes.
  DataValue* Slot(bool is_array) {
    if (frames_.empty()) return &root_;
    Frame& frame = frames_.back();
    if (!frame.is_object) return &frame.target->at(static_cast<uint32_t>(frame.target->size()));
    if (key_ == "[]") {
      if (frame.square_key == SquareKey::kNone) {
        squares_.emplace_back();
      } else {
        squares_.back().reset();
      }
      frame.square_key = is_array ? SquareKey::kSequence : SquareKey::kMember;
      return &squares_.back();
    }
    return &frame.target->member(key_);
  }

  bool Put(DataValue value) {
    *Slot(false) = std::move(value);
    return true;
  }

  bool PutWhole(int64_t n) {
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      return Put(DataValue(static_cast<double>(n)));
    }
    return Put(DataValue(static_cast<int32_t>(n)));
  }

  bool Open(bool is_array) {
    DataValue* target = Slot(is_array);
    target->reset();
    target->ensureArray();
    frames_.push_back({target, !is_array, SquareKey::kNone});
    return true;
  }

  const PreparedJson& prepared_;
  DataValue root_;
  // A deque: the values kept aside stay at one address while more come.
  std::deque<Frame> frames_;
  std::deque<DataValue> squares_;
  std::string key_;
  std::size_t string_index_ = 0;
  std::string error_;
  std::size_t error_offset_ = std::string::npos;
};

}  // namespace

std::string toJson(const DataValue& value) {
  return toJson(value, 0);
}

std::string toJson(const DataValue& value, unsigned indent) {
  std::string out;
  internal::AppendJson(out, value, {indent, 0});
  return out;
}

DataValue fromJson(std::string_view text) {
  std::string reason;
  std::size_t offset = std::string::npos;
  try {
    PreparedJson prepared = internal::PrepareByteEscapes(text);
    ValueBuilder builder(prepared);
    bool ok = Json::sax_parse(prepared.text, &builder, nlohmann::detail::input_format_t::json,
                              /*strict=*/true, /*ignore_comments=*/false);
    // The parser takes a NUL byte for the end of the text. One inside a
    // string is refused as a control character, so the first NUL is where
    // the parser stopped: past a complete value it is more text, inside one
    // the value is cut short there.
    const std::size_t nul = text.find('\0');
    if (ok && nul == std::string_view::npos) return std::move(builder.Root());
    reason = ok ? "more text after the JSON value" : builder.Error();
    offset = ok ? nul : builder.ErrorOffset();
    if (!ok && offset == nul && reason == kEndsEarly) {
      reason = "a NUL byte, which JSON text cannot hold";
    }
  } catch (const internal::ReadError& e) {
    reason = e.what();
    offset = e.Offset();
  }
  if (offset == std::string::npos) throw JsonError(reason, 0, 0, offset);
  const textpos::TextPosition at = textpos::PositionOf(text, offset, textpos::LineEnds::kLf);
  throw JsonError(
      "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " + reason,
      at.line, at.column, offset);
}

}  // namespace tessel
