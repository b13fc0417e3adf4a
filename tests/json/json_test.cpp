#include "tessel/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/json_writer.h"
#include "data/utf8.h"
#include "support/values.h"

namespace tessel {
namespace {

using namespace tessel::testing;
using namespace std::string_literals;

struct RoundTrip {
  const char* name;
  std::string text;       // what a user may write
  DataValue value;        // what it reads as
  std::string canonical;  // what tessel writes for that value
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class JsonRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(JsonRoundTripTest, ReadsWritesAndReadsBack) {
  const RoundTrip& c = GetParam();
  DataValue read = fromJson(c.text);
  EXPECT_EQ(read, c.value) << toJson(read);
  EXPECT_EQ(toJson(c.value), c.canonical);
  EXPECT_EQ(fromJson(c.canonical), c.value);
  EXPECT_EQ(fromJson(c.canonical).type(), c.value.type());
}

const char kMax[] = "2147483647";

INSTANTIATE_TEST_SUITE_P(
    Table, JsonRoundTripTest,
    ::testing::Values(
        RoundTrip{"null", "null", Null(), "null"}, RoundTrip{"true", " true ", Bool(true), "true"},
        RoundTrip{"false", "false", Bool(false), "false"}, RoundTrip{"zero", "0", Int(0), "0"},
        RoundTrip{"negative_zero_integer", "-0", Int(0), "0"},
        RoundTrip{"int_max", kMax, Int(std::numeric_limits<int32_t>::max()), kMax},
        RoundTrip{"int_min", "-2147483648", Int(std::numeric_limits<int32_t>::min()),
                  "-2147483648"},
        RoundTrip{"above_int", "2147483648", Num(2147483648.0), "2147483648.0"},
        RoundTrip{"below_int", "-2147483649", Num(-2147483649.0), "-2147483649.0"},
        RoundTrip{"above_uint64", "18446744073709551616", Num(18446744073709551616.0),
                  "18446744073709551616.0"},
        RoundTrip{"whole_number", "2.0", Num(2.0), "2.0"},
        RoundTrip{"exponent_only", "2e0", Num(2.0), "2.0"},
        RoundTrip{"hundred", "1E2", Num(100.0), "100.0"},
        RoundTrip{"tenth", "0.1", Num(0.1), "0.1"},
        RoundTrip{"shortest", "0.30000000000000004", Num(0.1 + 0.2), "0.30000000000000004"},
        RoundTrip{"negative_zero", "-0.0", Num(-0.0), "-0.0"},
        RoundTrip{"large", "1e300", Num(1e300), "1e+300"},
        RoundTrip{"small", "1.5e-7", Num(1.5e-7), "1.5e-07"},
        RoundTrip{"denormal", "5e-324", Num(5e-324), "5e-324"},
        RoundTrip{"double_max", "1.7976931348623157e308", Num(std::numeric_limits<double>::max()),
                  "1.7976931348623157e+308"},
        RoundTrip{"empty_string", "\"\"", Str(""), "\"\""},
        RoundTrip{"unicode_escape", "\"h\\u00e9\"", Str("h\xc3\xa9"), "\"h\xc3\xa9\""},
        RoundTrip{"escapes", "\"q\\\"b\\\\s\\/n\\nt\\tc\\u0001\"", Str("q\"b\\s/n\nt\tc\x01"),
                  "\"q\\\"b\\\\s/n\\nt\\tc\\u0001\""},
        RoundTrip{"nul_byte", "\"a\\u0000b\"", Str(std::string_view("a\0b", 3)), "\"a\\u0000b\""},
        RoundTrip{"surrogate_pair", "\"\\ud83d\\ude00\"", Str("\xf0\x9f\x98\x80"),
                  "\"\xf0\x9f\x98\x80\""},
        RoundTrip{"empty_array", "[]", List({}), "[]"},
        RoundTrip{"empty_object", "{ }", List({}), "[]"},
        RoundTrip{"list", "[1,\"a\",null,[true]]",
                  List({Int(1), Str("a"), Null(), List({Bool(true)})}), "[1, \"a\", null, [true]]"},
        RoundTrip{"members_in_key_order", "{\"b\": 1, \"a\": 2.5}",
                  Obj({{"a", Num(2.5)}, {"b", Int(1)}}), "{\"a\": 2.5, \"b\": 1}"},
        RoundTrip{"unsigned_byte_order", "{\"\xc3\xa9\": 1, \"z\": 2, \"B\": 3, \"a\": 4}",
                  Obj({{"B", Int(3)}, {"a", Int(4)}, {"z", Int(2)}, {"\xc3\xa9", Int(1)}}),
                  "{\"B\": 3, \"a\": 4, \"z\": 2, \"\xc3\xa9\": 1}"},
        RoundTrip{"both_parts", "{\"k\": true, \"[]\": [1, 2]}",
                  Both({{"k", Bool(true)}}, {Int(1), Int(2)}), "{\"[]\": [1, 2], \"k\": true}"},
        RoundTrip{"sequence_member_only", "{\"[]\": [1]}", List({Int(1)}), "[1]"},
        RoundTrip{"empty_sequence_member", "{\"[]\": []}", List({}), "[]"},
        RoundTrip{"bracket_member_not_array", "{\"[]\": 5}", Obj({{"[]", Int(5)}}), "{\"[]\": 5}"},
        RoundTrip{"nested_both", "{\"a\": {\"c\": \"d\", \"[]\": [{\"b\": []}, {\"[]\": [0]}]}}",
                  Obj({{"a", Both({{"c", Str("d")}}, {Obj({{"b", List({})}}), List({Int(0)})})}}),
                  "{\"a\": {\"[]\": [{\"b\": []}, [0]], \"c\": \"d\"}}"},
        RoundTrip{"duplicate_key_last_wins", "{\"a\": 1, \"a\": [2]}", Obj({{"a", List({Int(2)})}}),
                  "{\"a\": [2]}"},
        // "[]" given twice: the last one wins whatever each one is, so the
        // output never holds the key twice.
        RoundTrip{"duplicate_sequence_then_member", "{\"k\": {\"[]\": [1, 2], \"[]\": {\"a\": 1}}}",
                  Obj({{"k", Obj({{"[]", Obj({{"a", Int(1)}})}})}}),
                  "{\"k\": {\"[]\": {\"a\": 1}}}"},
        RoundTrip{"duplicate_member_then_sequence",
                  "{\"[]\": {\"a\": 1}, \"x\": 1, \"[]\": [1, 2]}",
                  Both({{"x", Int(1)}}, {Int(1), Int(2)}), "{\"[]\": [1, 2], \"x\": 1}"},
        RoundTrip{"duplicate_sequences", "{\"[]\": [1], \"[]\": [2]}", List({Int(2)}), "[2]"},
        RoundTrip{"duplicate_scalar_then_sequence", "{\"[]\": 5, \"[]\": [3]}", List({Int(3)}),
                  "[3]"},
        // Byte escapes among other escapes: a pair at the very end of the
        // run, a space right after it, in a member name and in its value.
        RoundTrip{"pair_ends_a_run_of_escapes", R"("\udc80\u00e9\ud83d\ude00")",
                  Str("\x80\xc3\xa9\xf0\x9f\x98\x80"), "\"\\udc80\xc3\xa9\xf0\x9f\x98\x80\""},
        RoundTrip{"space_after_a_run_of_escapes", R"({"\udcff\ud83d\ude00 ": "\udc80\u00e9 x"})",
                  Obj({{"\xff\xf0\x9f\x98\x80 ", Str("\x80\xc3\xa9 x")}}),
                  "{\"\\udcff\xf0\x9f\x98\x80 \": \"\\udc80\xc3\xa9 x\"}"},
        // Right beside a byte escape: a pair reads as its one character, and
        // \r as a carriage return (the byte-escape reader decodes both).
        RoundTrip{"pair_right_after_a_byte_escape", R"("\udc80\ud83d\ude00")",
                  Str("\x80\xf0\x9f\x98\x80"), "\"\\udc80\xf0\x9f\x98\x80\""},
        RoundTrip{"carriage_returns_beside_a_byte_escape", R"("\r\udc80\r\n")", Str("\r\x80\r\n"),
                  R"("\r\udc80\r\n")"},
        // An escaped backslash: "\\udc80" is text, not a byte escape.
        RoundTrip{"escaped_backslash_then_udc", R"(["\\udc80", "\udc80\\udc80"])",
                  List({Str("\\udc80"), Str("\x80\\udc80")}), R"(["\\udc80", "\udc80\\udc80"])"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// Indented text: each element and member on a line of its own, two more
// spaces per level; empty arrays stay on their line.
TEST(JsonTest, IndentedText) {
  struct Case {
    const char* name;
    DataValue value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"scalar", Str("a"), "\"a\""},
      {"empty", List({}), "[]"},
      {"list", List({Int(1), List({})}), "[\n  1,\n  []\n]"},
      {"object", Obj({{"a", Obj({{"b", Null()}})}}), "{\n  \"a\": {\n    \"b\": null\n  }\n}"},
      {"both", Both({{"k", Bool(true)}}, {Int(1), Int(2)}),
       "{\n  \"[]\": [\n    1,\n    2\n  ],\n  \"k\": true\n}"},
      {"list_of_both", List({Both({{"k", Int(0)}}, {Num(2.0)})}),
       "[\n  {\n    \"[]\": [\n      2.0\n    ],\n    \"k\": 0\n  }\n]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toJson(c.value, 2), c.text) << c.name;
    EXPECT_EQ(fromJson(toJson(c.value, 2)), c.value) << c.name;
    EXPECT_EQ(toJson(c.value, 0), toJson(c.value)) << c.name;
  }
  EXPECT_EQ(toJson(List({Int(1)}), 4), "[\n    1\n]");
}

TEST(JsonTest, NegativeZeroKeepsItsSign) {
  DataValue read = fromJson(toJson(DataValue(-0.0)));
  ASSERT_EQ(read.type(), DataType::number);
  EXPECT_TRUE(std::signbit(read.numberValue()));
}

TEST(JsonTest, NumbersThatJsonCannotHoldAreWrittenAsNull) {
  EXPECT_EQ(toJson(DataValue(std::numeric_limits<double>::infinity())), "null");
  EXPECT_EQ(toJson(DataValue(std::nan(""))), "null");
}

// The edges of well-formed UTF-8, through the writer, the reader and the
// module's own check alike: bytes of a valid sequence are written as they
// stand, every other byte as \udcXX, and the text reads back to the same
// bytes. `escape`, for a valid one, is the character as a JSON escape: it
// reads back to the same bytes, alone and next to a byte escape (which the
// reader decodes itself).
struct ByteCase {
  const char* name;
  std::string bytes;
  std::string written;
  std::string escape = "";
};

void PrintTo(const ByteCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonByteStringTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(JsonByteStringTest, EscapesStrayBytesAndReadsThemBack) {
  const ByteCase& c = GetParam();
  DataValue value{std::string_view(c.bytes)};
  std::string text = toJson(value);
  EXPECT_EQ(text, c.written);
  DataValue read = fromJson(text);
  ASSERT_EQ(read.type(), DataType::string);
  EXPECT_EQ(read.stringValue(), c.bytes);
  // The writer escapes exactly the bytes that the check refuses.
  EXPECT_EQ(internal::IsValidUtf8(c.bytes), c.written.find("\\udc") == std::string::npos);
  if (!c.escape.empty()) {
    EXPECT_EQ(fromJson("\"" + c.escape + "\"").stringValue(), c.bytes);
    EXPECT_EQ(fromJson("\"\\udcff" + c.escape + "\"").stringValue(), "\xff" + c.bytes);
    EXPECT_EQ(fromJson("\"" + c.escape + "\\udcff\"").stringValue(), c.bytes + "\xff");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonByteStringTest,
    ::testing::Values(
        ByteCase{"lone_high_byte", "\xff", "\"\\udcff\""},
        ByteCase{"cut_off_sequence", "a\xc3", "\"a\\udcc3\""},
        ByteCase{"stray_continuation", "\x80x", "\"\\udc80x\""},
        ByteCase{"overlong", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
        ByteCase{"encoded_surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
        ByteCase{"past_unicode", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
        ByteCase{"mixed_with_text", "\xc3\xa9\x80\xc3\xbc\"", "\"\xc3\xa9\\udc80\xc3\xbc\\\"\""},
        ByteCase{"latin1", "caf\xe9", "\"caf\\udce9\""},
        // One and two bytes.
        ByteCase{"u007f", "\x7f", "\"\x7f\"", "\\u007f"},
        ByteCase{"u0080", "\xc2\x80", "\"\xc2\x80\"", "\\u0080"},
        ByteCase{"overlong_two_bytes_c1", "\xc1\xbf", "\"\\udcc1\\udcbf\""},
        ByteCase{"u07ff", "\xdf\xbf", "\"\xdf\xbf\"", "\\u07ff"},
        ByteCase{"two_bytes_at_the_end", "a\xc3\xa9", "\"a\xc3\xa9\""},
        ByteCase{"second_byte_not_continuation", "\xc3(", "\"\\udcc3(\""},
        // Three bytes: the overlong forms, the surrogates, a bad third byte.
        ByteCase{"u0800", "\xe0\xa0\x80", "\"\xe0\xa0\x80\"", "\\u0800"},
        ByteCase{"overlong_three_bytes", "\xe0\x9f\xbf", "\"\\udce0\\udc9f\\udcbf\""},
        ByteCase{"overlong_three_bytes_lowest", "\xe0\x80\x80", "\"\\udce0\\udc80\\udc80\""},
        ByteCase{"u1000", "\xe1\x80\x80", "\"\xe1\x80\x80\"", "\\u1000"},
        ByteCase{"ud7ff", "\xed\x9f\xbf", "\"\xed\x9f\xbf\"", "\\ud7ff"},
        ByteCase{"encoded_last_surrogate", "\xed\xbf\xbf", "\"\\udced\\udcbf\\udcbf\""},
        ByteCase{"ue000", "\xee\x80\x80", "\"\xee\x80\x80\"", "\\ue000"},
        ByteCase{"uffff", "\xef\xbf\xbf", "\"\xef\xbf\xbf\"", "\\uffff"},
        ByteCase{"euro_then_letter",
                 "\xe2\x82\xac"
                 "A",
                 "\"\xe2\x82\xac"
                 "A\""},
        ByteCase{"bad_third_byte", "\xe2\x82(", "\"\\udce2\\udc82(\""},
        ByteCase{"third_byte_starts_a_sequence", "\xe2\x82\xc3\xa9", "\"\\udce2\\udc82\xc3\xa9\""},
        ByteCase{"three_bytes_cut_off", "\xe2\x82", "\"\\udce2\\udc82\""},
        // Four bytes: the overlong forms, a bad fourth byte, past U+10FFFF.
        ByteCase{"u10000", "\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\"", "\\ud800\\udc00"},
        ByteCase{"overlong_four_bytes", "\xf0\x8f\xbf\xbf", "\"\\udcf0\\udc8f\\udcbf\\udcbf\""},
        ByteCase{"overlong_four_bytes_lowest", "\xf0\x80\x80\x80",
                 "\"\\udcf0\\udc80\\udc80\\udc80\""},
        ByteCase{"u40000", "\xf1\x80\x80\x80", "\"\xf1\x80\x80\x80\"", "\\ud8c0\\udc00"},
        ByteCase{"bad_fourth_byte",
                 "\xf0\x9f\x98"
                 "A",
                 "\"\\udcf0\\udc9f\\udc98A\""},
        ByteCase{"bad_third_of_four", "\xf0\x9f(\x80", "\"\\udcf0\\udc9f(\\udc80\""},
        ByteCase{"four_bytes_cut_off", "\xf0\x9f\x98", "\"\\udcf0\\udc9f\\udc98\""},
        ByteCase{"u10ffff", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\"", "\\udbff\\udfff"},
        ByteCase{"lead_f5", "\xf5\x80\x80\x80", "\"\\udcf5\\udc80\\udc80\\udc80\""},
        ByteCase{"lead_f8", "\xf8\x88\x80\x80\x80", "\"\\udcf8\\udc88\\udc80\\udc80\\udc80\""}),
    [](const ::testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

TEST(JsonTest, ByteEscapesInKeysAndAmongOtherStrings) {
  DataValue value = Obj({{"a", Str("\xff")},
                         {"b", Str("x")},
                         {"c\xfe", List({Str("y"), Str("\x80z"), Obj({{"k", Str("v")}})})}});
  std::string text = toJson(value);
  EXPECT_EQ(
      text,
      "{\"a\": \"\\udcff\", \"b\": \"x\", \"c\\udcfe\": [\"y\", \"\\udc80z\", {\"k\": \"v\"}]}");
  EXPECT_EQ(fromJson(text), value);
}

TEST(JsonTest, ByteEscapeBesideEscapedTextInOneString) {
  DataValue read = fromJson("\"\\ud83d\\ude00\\udc80\\u00e9\\n\"");
  EXPECT_EQ(read.stringValue(), "\xf0\x9f\x98\x80\x80\xc3\xa9\n");
}

TEST(JsonTest, LowSurrogateAfterHighIsAPairNotAByte) {
  EXPECT_EQ(fromJson("\"\\ud800\\udc80\"").stringValue(), "\xf0\x90\x82\x80");
}

struct BadJson {
  const char* name;
  std::string text;
  std::string position;  // expected "line L, column C: " prefix, or "" when none
};

void PrintTo(const BadJson& c, std::ostream* os) {
  *os << c.name;
}

class JsonBadInputTest : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonBadInputTest, IsRefusedWithAPosition) {
  const BadJson& c = GetParam();
  try {
    fromJson(c.text);
    FAIL() << "accepted " << c.text;
  } catch (const JsonError& e) {
    std::string described = e.what();
    EXPECT_EQ(described.rfind(c.position, 0), 0u) << described;
    EXPECT_EQ(described.find('\n'), std::string::npos) << described;
    std::string position =
        "line " + std::to_string(e.line()) + ", column " + std::to_string(e.column()) + ": ";
    EXPECT_EQ(described.rfind(position, 0), 0u) << described;
    EXPECT_LE(e.offset(), c.text.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonBadInputTest,
    ::testing::Values(
        BadJson{"empty", "", "line 1, column 1: "},
        BadJson{"open_object", "{", "line 1, column 2: "},
        BadJson{"trailing_comma", "[1,]", "line 1, column 4: "},
        BadJson{"second_value", "1 2", "line 1, column 3: "},
        BadJson{"bad_literal_on_line_two", "[1,\n  tru]", "line 2, column 6: "},
        BadJson{"raw_invalid_utf8", "\"\xff\"", "line 1, column 2: "},
        // Each fault in a string has one reason, whether or not the string
        // also holds a byte escape (which the reader decodes itself, and
        // whose errors point at the escape or the byte at fault).
        BadJson{"lone_low_below_bytes", "\"\\udc41\"",
                "line 1, column 7: an unpaired surrogate escape in a string"},
        BadJson{"lone_high", "\"\\ud800\"",
                "line 1, column 8: an unpaired surrogate escape in a string"},
        BadJson{"byte_then_lone_low", R"("\udc80\udc41")",
                "line 1, column 8: an unpaired surrogate escape in a string"},
        BadJson{"byte_then_lone_high", "\"\\udc80\\ud800\"",
                "line 1, column 8: an unpaired surrogate escape in a string"},
        BadJson{"byte_then_high_then_letter", R"("\udc80\ud83d\u0041")",
                "line 1, column 8: an unpaired surrogate escape in a string"},
        BadJson{"high_then_space_then_byte", R"("\ud83d \udc80")",
                "line 1, column 2: an unpaired surrogate escape in a string"},
        BadJson{"high_then_escape_then_byte", R"("\ud83d\n\udc80")",
                "line 1, column 2: an unpaired surrogate escape in a string"},
        BadJson{"control", "[\"a\x01\"]", "line 1, column 4: a control character in a string"},
        BadJson{"byte_then_last_control", "[\"\\udc80\x1f\"]",
                "line 1, column 9: a control character in a string"},
        BadJson{"byte_then_control", "[\"\\udc80\x01\"]",
                "line 1, column 9: a control character in a string"},
        BadJson{"byte_then_raw_invalid_utf8", "[\"\\udc80\xc3\xa9\xe0\x9f\xbf\"]",
                "line 1, column 10: bytes that are not UTF-8 in a string"},
        BadJson{"bad_escape", R"("\q")", "line 1, column 3: an invalid escape in a string"},
        BadJson{"byte_then_bad_escape", "\"\\udc80\\q\"",
                "line 1, column 8: an invalid escape in a string"},
        BadJson{"byte_then_short_escape", R"("\udc80\u12")",
                "line 1, column 8: an invalid escape in a string"},
        BadJson{"byte_then_letter_past_f", R"("\udc80\u00g0")",
                "line 1, column 8: an invalid escape in a string"},
        BadJson{"byte_then_capital_past_f", R"("\udc80\u00G0")",
                "line 1, column 8: an invalid escape in a string"},
        BadJson{"byte_then_first_low_surrogate", R"("\udc80\udc00\udc80")",
                "line 1, column 8: an unpaired surrogate escape in a string"},
        BadJson{"unterminated", R"(["abc)", "line 1, column 6: a string without its closing quote"},
        BadJson{"byte_unterminated", "\"\\udc80",
                "line 1, column 1: a string without its closing quote"},
        BadJson{"byte_then_backslash_unterminated", R"("\udc80\)",
                "line 1, column 1: a string without its closing quote"},
        // Past a string with byte escapes, or with characters of several
        // bytes, the column still counts characters; a stray ']' or '}'
        // where a value belongs.
        BadJson{"stray_bracket", R"({"Url": [1, ]})", "line 1, column 13: expected a value here"},
        BadJson{"stray_brace", R"({"Url": })", "line 1, column 9: expected a value here"},
        BadJson{"stray_bracket_after_byte_key", R"({"\udc80": [1, ]})",
                "line 1, column 16: expected a value here"},
        BadJson{"stray_bracket_after_two_byte_text", "[\"\xc3\xa9\", ]",
                "line 1, column 7: expected a value here"},
        BadJson{"missing_comma_after_byte_string", R"(["\udc80" 1])",
                "line 1, column 11: not valid JSON here"},
        BadJson{"number_overflow", "[1e400]",
                "line 1, column 6: a number beyond the range of a double"},
        BadJson{"bare_word", "[abc]", "line 1, column 2: not a JSON value"},
        BadJson{"cut_off", "[1, ", "line 1, column 5: the text ends before"},
        BadJson{"trailing_comma_object", "{\"a\": 1,}", "line 1, column 9: expected a member"},
        BadJson{"after_the_value", "{} 1", "line 1, column 4: more text after"},
        // A NUL byte ends neither the text nor a value.
        BadJson{"nul_then_garbage", "{\"OpenUrl\":\"x\"}\0{garbage"s,
                "line 1, column 16: more text after"},
        BadJson{"nul_after_number", "123\0"s, "line 1, column 4: more text after"},
        BadJson{"nul_after_space_on_line_two", "[1]\n \0"s, "line 2, column 2: more text after"},
        BadJson{"nul_inside_array", "[1,\0]"s, "line 1, column 4: a NUL byte"},
        BadJson{"nul_alone", "\0"s, "line 1, column 1: a NUL byte"},
        BadJson{"nul_in_string", "[\"a\0\"]"s, "line 1, column 4: a control"},
        BadJson{"nul_in_byte_string", "\"\\udc80\0\""s, "line 1, column 8: "},
        BadJson{"unquoted_key", "{1: 1}", "line 1, column 2: expected a member"},
        BadJson{"missing_colon", R"({"a" 1})", "line 1, column 6: expected ':' after a member"},
        BadJson{"number_without_fraction_digits", "[1.]",
                "line 1, column 4: a number that is not valid JSON"}),
    [](const ::testing::TestParamInfo<BadJson>& info) { return std::string(info.param.name); });

// A text may end anywhere inside an escape: reading stays within the text
// (a buffer of its exact size, so that a sanitizer build sees a read past
// it), and the text is refused.
TEST(JsonTest, TextEndingInsideAnEscapeIsReadWithinIt) {
  for (const std::string text : {R"("\udc80\u123)", R"("\udc80\u12)", R"("\udc80\u)", R"("\udc80\)",
                                 R"("\ud83d\udc8)", R"(["\udc80", "\u00e)", R"("\u123)"}) {
    const auto exact = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    EXPECT_THROW(fromJson(std::string_view(exact.get(), text.size())), JsonError) << text;
  }
}

TEST(JsonTest, ErrorsDoNotRepeatTheTextRead) {
  for (const char* text :
       {"{\"strProxy_Password\": hunter2}", "{\"p\": \"hunter2", "{\"p\": 7777e999}",
        "{hunter2: 1}", "[1] hunter2", "[7777.]", "{\"p\": \"hunter2\x01\"}", "[\"hunter2\\x\"]"}) {
    try {
      fromJson(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("7777"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonTest, StreamWritesTheJsonText) {
  DataValue value = Both({{"k", Str("v\xff")}, {"n", Num(2.0)}}, {Int(1), Null()});
  std::ostringstream out;
  out << value << ' ' << DataValue();
  EXPECT_EQ(out.str(), toJson(value) + " null");
  EXPECT_EQ(out.str(), "{\"[]\": [1, null], \"k\": \"v\\udcff\", \"n\": 2.0} null");
}

// A value with both parts is an object holding its sequence under "[]": a
// member "[]" of its own has no text. It is refused, wherever it sits,
// rather than written with "[]" twice (which reads back without the
// elements); nothing is written then.
TEST(JsonTest, ValueWithElementsAndAMemberNamedSequenceIsRefused) {
  const DataValue clash = Both({{"[]", Int(5)}, {"k", Bool(true)}}, {Int(1), Int(2)});
  const std::vector<DataValue> refused = {
      clash,
      Both({{"[]", List({Int(3)})}}, {Int(1)}),
      Obj({{"outer", List({Str("x"), clash})}}),
  };
  for (const DataValue& value : refused) {
    for (unsigned indent : {0u, 2u}) {
      try {
        std::string text = toJson(value, indent);
        ADD_FAILURE() << "wrote " << text;
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("member named \"[]\""), std::string::npos) << e.what();
      }
    }
    std::ostringstream out;
    out << "before ";
    EXPECT_THROW(out << value, std::invalid_argument);
    EXPECT_EQ(out.str(), "before ");
    // Inside a larger document (as tessel writes one), the document is left
    // as it was.
    std::string document = "{\"result\": ";
    EXPECT_THROW(internal::AppendJson(document, value, {2, 1}), std::invalid_argument);
    EXPECT_EQ(document, "{\"result\": ");
  }
  // Without the elements, or without the member, the value reads back as it was.
  for (const DataValue& value :
       {Obj({{"[]", Int(5)}, {"k", Bool(true)}}), Both({{"k", Bool(true)}}, {Int(1), Int(2)}),
        Both({{"[]x", Int(5)}}, {Int(1)})}) {
    EXPECT_EQ(fromJson(toJson(value)), value) << toJson(value);
    EXPECT_EQ(fromJson(toJson(value, 2)), value) << toJson(value);
  }
}

// Past kIndentDepthLimit levels every line keeps the indentation of that
// depth, so indented text grows with depth as the one-line text does: each
// line break adds at most indent x kIndentDepthLimit spaces, and there are
// fewer line breaks than bytes of one-line text.
TEST(JsonTest, IndentationStopsGrowingPastTheDepthLimit) {
  const auto longest_indentation = [](const std::string& text) {
    std::size_t longest = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      const std::size_t spaces = text.find_first_not_of(' ', at + 1) - (at + 1);
      longest = std::max(longest, spaces);
    }
    return longest;
  };
  const auto deep = [](int depth) {
    DataValue value;
    DataValue* cursor = &value;
    for (int i = 0; i < depth; ++i) cursor = (i % 3 == 0) ? &cursor->at(0) : &cursor->member("a");
    *cursor = Both({{"k", Int(1)}}, {Int(2)});
    return value;
  };
  // Just past the limit: the lines of the last levels line up.
  const std::string near = toJson(deep(kIndentDepthLimit + 2), 2);
  EXPECT_EQ(longest_indentation(near), 2 * kIndentDepthLimit);
  EXPECT_NE(near.find("\n" + std::string(2 * kIndentDepthLimit, ' ') + "\"k\": 1"),
            std::string::npos)
      << near;
  EXPECT_EQ(fromJson(near), deep(kIndentDepthLimit + 2));

  // Tables and sequences in turn, and bare brackets, the costliest shape
  // (34 bytes a level at indent 2 against 2), at the 60 KB of a 30,000-level
  // text and a tenth of it.
  for (int depth : {3'000, 30'000}) {
    const std::vector<DataValue> values = {
        deep(depth), fromJson(std::string(depth, '[') + std::string(depth, ']'))};
    for (const DataValue& value : values) {
      const std::size_t compact = toJson(value).size();
      for (unsigned indent : {1u, 2u, 8u}) {
        const std::string text = toJson(value, indent);
        EXPECT_EQ(longest_indentation(text), indent * kIndentDepthLimit) << depth;
        EXPECT_LE(text.size(), compact * (2 + indent * kIndentDepthLimit))
            << depth << " " << indent;
        EXPECT_EQ(fromJson(text), value) << depth << " " << indent;
      }
    }
  }
}

TEST(JsonTest, DeepNestingNeedsNoCallStack) {
  constexpr int kDepth = 200000;
  std::string text = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
  DataValue value = fromJson(text);
  std::string written = toJson(value);
  EXPECT_EQ(written, text);

  std::string objects;
  for (int i = 0; i < kDepth; ++i) objects += "{\"a\": ";
  objects += "{\"[]\": [0], \"b\": 1}";
  objects += std::string(kDepth, '}');
  EXPECT_EQ(toJson(fromJson(objects)), objects);
}

}  // namespace
}  // namespace tessel
