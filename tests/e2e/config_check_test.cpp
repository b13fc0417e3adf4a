/*
 * Feeds small XML texts to CheckMetaAppConfig and compares what it reports: an error with its
 * position, a list of warnings with their lines, or the groups and items it read. Two tables drive
 * most of the cases, one for files that are read but hold a mistake, one for files the parser
 * refuses. The remaining tests look at a file without warnings, repeated App elements, the depth
 * limit and the reading of numbers in attributes. Line and column numbers are tied to the line
 * breaks inside the texts, so editing a text can shift them.
 */
#include "config_check.h"

#include <gtest/gtest.h>

#include <string>

#include "json_codec.h"

namespace tessel::cli {
namespace {

// Puts all warnings into one text, used as the failure message and, when empty, as proof that
// there were none.
std::string Warnings(const ConfigCheck& check) {
  std::string all;
  for (const CheckFinding& w : check.warnings) {
    all += std::to_string(w.line) + ": " + w.message + "\n";
  }
  return all;
}

struct WarningCase {
  // Becomes the test's name, so letters, digits and underscores, and no name twice.
  const char* name;
  std::string xml;
  std::size_t line;      // of the one expected warning
  std::string contains;  // part of its message
};

class ConfigWarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(ConfigWarningTest, WarnsOnceAtTheLine) {
  const WarningCase& c = GetParam();
  ConfigCheck check = CheckMetaAppConfig(c.xml);
  // The message after << is evaluated only on failure, that is when there is an error to take it
  // from.
  ASSERT_FALSE(check.error) << check.error->message;
  // Exactly one, so a case also fails when its mistake sets off a second warning. It has to stop
  // the test here, as the next lines read the first element.
  ASSERT_EQ(check.warnings.size(), 1u) << Warnings(check);
  EXPECT_EQ(check.warnings[0].line, c.line) << Warnings(check);
  EXPECT_NE(check.warnings[0].message.find(c.contains), std::string::npos) << Warnings(check);
}

// Each case wraps one item into <Cfg><G><K>...</K></G></Cfg>, item on line 2.
std::string OneItem(const std::string& item) {
  return "<Cfg><G><K>\n" + item + "\n</K></G></Cfg>";
}
// A list with one name, added to the cases that are about something else. Without it they would
// also draw the warning that no search can find the item, and the count of one would fail.
const std::string kMeta = "<MetaList><a/></MetaList>";

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigWarningTest,
    ::testing::Values(
        WarningCase{"item_without_app", OneItem("<I>" + kMeta + "</I>"), 2, "has no \"App\""},
        WarningCase{"misspelt_metalist",
                    OneItem("<I><App id='1'/>\n<Metalist><a/></Metalist>" + kMeta + "</I>"), 3,
                    "element \"Metalist\" in an item is ignored"},
        WarningCase{"unknown_item_element", OneItem("<I><App/><Icon/>" + kMeta + "</I>"), 2,
                    "\"Icon\""},
        WarningCase{"id_with_trailing_text", OneItem("<I><App id='7a'/>" + kMeta + "</I>"), 2,
                    "\"id\" \"7a\" is not a whole number; it reads as 7"},
        WarningCase{"empty_disptype", OneItem("<I><App disptype=''/>" + kMeta + "</I>"), 2,
                    "\"disptype\" \"\" is not a whole number; it reads as 0"},
        WarningCase{"id_too_large", OneItem("<I><App id='99999999999'/>" + kMeta + "</I>"), 2,
                    "does not fit a 32-bit number"},
        WarningCase{"disptype_3", OneItem("<I>\n<App disptype='3'/>" + kMeta + "</I>"), 3,
                    "code handler"},
        WarningCase{"name_twice_in_a_list",
                    OneItem("<I><App/><MetaList><a/>\n<b/><a/></MetaList></I>"), 3,
                    "\"a\" is listed twice in the MetaList"},
        WarningCase{"name_twice_across_two_lists",
                    OneItem("<I><App/><MetaList><a/></MetaList>\n<MetaList><a/></MetaList></I>"), 3,
                    "\"a\" is listed twice"},
        WarningCase{
            "same_id_twice",
            OneItem("<I><App id='4'/>" + kMeta + "</I>\n<J><App id='+4'/>" + kMeta + "</J>"), 3,
            "id 4 is also the id of the item at line 2"},
        WarningCase{"empty_metalist", OneItem("<I><App/><MetaList/></I>"), 2,
                    "no search can find this item"},
        WarningCase{"exmetalist_only", OneItem("<I><App/><ExMetaList><a/></ExMetaList></I>"), 2,
                    "ExMetaList takes no part in searches"},
        WarningCase{"two_apps", OneItem("<I><App id='1'/>\n<App/>" + kMeta + "</I>"), 3,
                    "the last one sets all five fields"},
        WarningCase{"misspelt_attribute", OneItem("<I><App Name='x'/>" + kMeta + "</I>"), 2,
                    "attribute \"Name\" of \"App\" is ignored; did you mean \"name\"?"},
        WarningCase{"name_twice_in_exmetalist",
                    OneItem("<I><App/>" + kMeta + "<ExMetaList><x/>\n<x/></ExMetaList></I>"), 3,
                    "\"x\" is listed twice in the ExMetaList"},
        WarningCase{"group_without_app_key", "<Cfg>\n<G/></Cfg>", 2, "holds no app key"},
        WarningCase{"app_key_without_item", "<Cfg><G>\n<K/></G></Cfg>", 2, "holds no item"},
        WarningCase{"empty_top", "<Cfg>text</Cfg>", 1, "holds no group"},
        WarningCase{"dot_in_group_name",
                    "<Cfg>\n<Chat.Room><K><I><App/>" + kMeta + "</I></K></Chat.Room></Cfg>", 2,
                    "has a dot in its name"}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(ConfigCheckTest, CleanFileReportsWhatItRegisters) {
  // Holds things that must not be warned about: a space before the number in id, an escaped
  // ampersand, a name that begins with another name, and the same group and app key opened twice.
  const std::string xml =
      "<?xml version='1.0' encoding='utf-8'?>\n"
      "<MetaAppConfig>\n"
      "  <Share>\n"
      "    <Notes>\n"
      "      <Item><App id=' 12' des='Notes &amp; more' name='Notes' view='main' disptype='1'/>\n"
      "        <MetaList><Share.url/><Share/></MetaList>\n"
      "        <ExMetaList><Extra/></ExMetaList></Item>\n"
      "    </Notes>\n"
      "  </Share>\n"
      "  <Share><Notes><Second><App "
      "id='13'/><MetaList><Text/></MetaList></Second></Notes></Share>\n"
      "</MetaAppConfig>\n";
  ConfigCheck check = CheckMetaAppConfig(xml);
  ASSERT_FALSE(check.error);
  EXPECT_EQ(Warnings(check), "");
  EXPECT_EQ(check.itemCount, 2u);
  // Both Share elements end up in one list, in file order. The second item leaves out most
  // attributes and shows what they read as: an empty text, or 0 for disptype. Its line is 10,
  // since the literal that is split in two after "<App " has no line break there.
  EXPECT_EQ(ToJson(check.groups),
            "{\"Share\": {\"Notes\": ["
            "{\"des\": \"Notes & more\", \"disptype\": 1, \"exMetaList\": [\"Extra\"], \"id\": 12, "
            "\"line\": 5, \"metaList\": [\"Share.url\", \"Share\"], \"name\": \"Notes\", "
            "\"view\": \"main\"}, "
            "{\"des\": \"\", \"disptype\": 0, \"exMetaList\": [], \"id\": 13, \"line\": 10, "
            "\"metaList\": [\"Text\"], \"name\": \"\", \"view\": \"\"}]}}");
}

TEST(ConfigCheckTest, LastAppDecidesEveryField) {
  ConfigCheck check = CheckMetaAppConfig(
      "<C><G><K><I><App id='7' name='first'/><App "
      "view='v'/><MetaList><a/></MetaList></I></K></G></C>");
  const DataValue* item = check.groups.find("G")->find("K")->element(0);
  ASSERT_NE(item, nullptr);
  // The second App has neither id nor name, and the 7 and "first" of the one before it do not fill
  // the gap: the elements are not merged.
  EXPECT_EQ(item->find("id")->intValue(), 0);
  EXPECT_EQ(item->find("name")->stringValue(), "");
  EXPECT_EQ(item->find("view")->stringValue(), "v");
}

// The parser's message names the tags involved and points at the character
// where it stopped. The system's parser on Windows words and places its
// messages in its own way (under Wine, at times with no position): there the
// verdict is checked.
#if defined(_WIN32)
constexpr bool kExpatMessages = false;
#else
constexpr bool kExpatMessages = true;
#endif

// A text the parser has to refuse, with the position and words of its error. Lines and columns
// both start at 1.
struct MalformedCase {
  const char* name;
  std::string xml;
  std::size_t line;
  std::size_t column;
  const char* message;
};

class ConfigMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(ConfigMalformedTest, GivesTheParsersMessageAndPosition) {
  const MalformedCase& c = GetParam();
  ConfigCheck check = CheckMetaAppConfig(c.xml);
  ASSERT_TRUE(check.error);
  EXPECT_FALSE(check.error->message.empty());
  // A refused file gives its error alone, without warnings about the part read before it.
  EXPECT_TRUE(check.warnings.empty());
  // What follows compares exact words and positions, which differ between parsers.
  if (!kExpatMessages) return;
  EXPECT_EQ(check.error->line, c.line);
  EXPECT_EQ(check.error->column, c.column);
  EXPECT_EQ(check.error->message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigMalformedTest,
    ::testing::Values(
        MalformedCase{"empty", "", 1, 1, "Document is empty"},
        MalformedCase{"mismatched_end_tag", "<C>\n  <G></H>\n</C>", 2, 8,
                      "Opening and ending tag mismatch: G line 2 and H"},
        MalformedCase{"unclosed", "<C>\n<G>", 2, 4, "Premature end of data in tag G line 2"},
        MalformedCase{"bad_attribute_after_text", "<C>\n\xc3\xa9t\xc3\xa9 <G a=1/></C>", 2, 10,
                      "not well-formed (invalid token)"},
        MalformedCase{"attribute_twice", "<C>\n<G a=\"1\" a=\"2\"/></C>", 2, 10,
                      "Attribute a redefined"},
        MalformedCase{"undeclared_entity", "<C>\n<G>&nope;</G></C>", 2, 4,
                      "Entity 'nope' not defined"},
        MalformedCase{"second_top_element", "<C/>\n<D/>", 2, 1,
                      "Extra content at the end of the document"},
        MalformedCase{"doctype", "<!DOCTYPE C>\n<C/>", 1, 1,
                      "a document type declaration is not accepted"},
        MalformedCase{"zero_byte_inside", std::string("<C>\n<G/>\0</C>", 13), 2, 5,
                      "not well-formed (invalid token)"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
      return std::string(info.param.name);
    });

// Documents are read 256 levels deep and refused past that, however deep,
// without recursion on their depth.
TEST(ConfigCheckTest, DeepDocumentsAreReadOrRefused) {
  // Builds one chain of elements on a single line, each inside the one before.
  auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
  };
  ConfigCheck read = CheckMetaAppConfig(nested(256));
  ASSERT_FALSE(read.error) << read.error->message;
  // The first three levels are the top, a group and an app key, so the fourth is the one item and
  // the levels below it add none.
  EXPECT_EQ(read.itemCount, 1u);
  // One level past the limit, and a depth at which recursion per level could run out of stack.
  for (int depth : {257, 100000}) {
    ConfigCheck refused = CheckMetaAppConfig(nested(depth));
    ASSERT_TRUE(refused.error) << depth;
    if (!kExpatMessages) continue;
    EXPECT_EQ(refused.error->line, 1u);
    // Each "<a>" takes three characters, so 256 of them fill columns 1 to 768 and the first one
    // too deep starts at 769.
    EXPECT_EQ(refused.error->column, 3u * 256 + 1) << depth;
    EXPECT_EQ(refused.error->message, "elements nested deeper than 256 levels");
  }
}

// A text with the number it reads as, whether all of it was a number, and whether it went past 32
// bits.
struct NumberCase {
  const char* text;
  int32_t value;
  bool whole;
  bool outOfRange;
};

TEST(ConfigCheckTest, AttributeNumbersReadLikeAtoi) {
  // Reading stops at the first character that does not fit, and the number so far is kept: "0x10"
  // gives 0 and "3 " gives 3, both not whole. White space in front is allowed, behind it is not.
  // The last two are the ends of the 32-bit range and still fit.
  for (const NumberCase& c :
       {NumberCase{"7", 7, true, false}, NumberCase{" \t-12", -12, true, false},
        NumberCase{"+3", 3, true, false}, NumberCase{"3 ", 3, false, false},
        NumberCase{"0x10", 0, false, false}, NumberCase{"", 0, false, false},
        NumberCase{"-", 0, false, false}, NumberCase{"abc", 0, false, false},
        NumberCase{"2147483647", 2147483647, true, false},
        NumberCase{"-2147483648", INT32_MIN, true, false}}) {
    AttributeNumber n = ReadAttributeNumber(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.whole, c.whole) << c.text;
    EXPECT_EQ(n.outOfRange, c.outOfRange) << c.text;
  }
  // One past the largest value, then a number too long even for 64 bits, so a wider type alone
  // would not be enough to notice it. Just the flag is checked here, not the value.
  EXPECT_TRUE(ReadAttributeNumber("2147483648").outOfRange);
  EXPECT_TRUE(ReadAttributeNumber("-99999999999999999999999").outOfRange);
}

}  // namespace
}  // namespace tessel::cli
