#include "tessel/json.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "byte_escapes.h"
#include "data/json_writer.h"
#include "read_reasons.h"
#include "text_position.h"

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
// a stack of frames; a deque keeps each frame (and the sequence it may
// collect for "[]") at one address while deeper frames come and go.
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
    frames_.back().key = TakeString(k);
    return true;
  }
  bool end_object() {
    Frame& frame = frames_.back();
    DataValue* target = frame.target;
    if (frame.square_key == SquareKey::kSequence) {
      uint32_t index = 0;
      for (DataValue& element : frame.square_value) target->at(index++) = std::move(element);
    } else if (frame.square_key == SquareKey::kMember) {
      target->member("[]") = std::move(frame.square_value);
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
  // other key given twice, so it is kept aside until the object ends.
  enum class SquareKey { kNone, kSequence, kMember };

  struct Frame {
    DataValue* target = nullptr;
    bool is_object = false;
    uint32_t next_index = 0;
    std::string key;
    SquareKey square_key = SquareKey::kNone;
    DataValue square_value;  // moved into the target at the end
  };

  std::string TakeString(std::string& parsed) {
    auto decoded = prepared_.byte_strings.find(string_index_++);
    return decoded != prepared_.byte_strings.end() ? decoded->second : std::move(parsed);
  }

  // Where the next value goes.
  DataValue* Slot(bool is_array) {
    if (frames_.empty()) return &root_;
    Frame& frame = frames_.back();
    if (!frame.is_object) return &frame.target->at(frame.next_index++);
    if (frame.key == "[]") {
      frame.square_key = is_array ? SquareKey::kSequence : SquareKey::kMember;
      frame.square_value.reset();
      return &frame.square_value;
    }
    return &frame.target->member(frame.key);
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
    Frame frame;
    frame.target = target;
    frame.is_object = !is_array;
    frames_.push_back(std::move(frame));
    return true;
  }

  const PreparedJson& prepared_;
  DataValue root_;
  std::deque<Frame> frames_;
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
  internal::TextPosition at = internal::PositionOf(text, offset);
  throw JsonError(
      "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " + reason,
      at.line, at.column, offset);
}

}  // namespace tessel
