// Where `tessel check` and the load status place the fault of a malformed
// file, whatever place the build's parser reports, what check says of it,
// and how it shows the line.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "check/source_excerpt.h"
#include "check/xml_fault_hint.h"
#include "xml/xml_fault.h"
#include "xml/xml_text_position.h"

namespace tessel::cli {

using nimbo::internal::PlaceXmlError;
using nimbo::internal::XmlErrorPlace;
using nimbo::internal::XmlFaultKind;
using nimbo::internal::XmlPositionOf;
using nimbo::internal::XmlTextPosition;
using nimbo::internal::XmlTextPositions;
namespace {

// A text marks with '^' where the fault is and with '@' where a parser
// stopped (no '@': it gave no position; '@' alone: no fault to find there).
struct FaultCase {
  const char* name;
  std::string marked;
  bool found;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class XmlFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(XmlFaultTest, FindsTheFaultTheParserStoppedFor) {
  const FaultCase& c = GetParam();
  std::string text;
  std::optional<std::size_t> fault, stopped;
  for (char ch : c.marked) {
    if (ch == '^') {
      fault = text.size();
    } else if (ch == '@') {
      stopped = text.size();
    } else {
      text += ch;
    }
  }
  const XmlErrorPlace place = PlaceXmlError(text, stopped);
  ASSERT_EQ(place.fault.has_value(), c.found);
  if (!place.fault) {
    EXPECT_EQ(place.offset, stopped);  // the parser's own place stands
    return;
  }
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(place.fault->offset, *fault);
  EXPECT_EQ(place.offset, *fault);
  EXPECT_FALSE(XmlFaultHint(text, *place.fault).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlFaultTest,
    ::testing::Values(
        // Where libxml2 or expat stops: at the fault, or where the
        // reference breaks off.
        FaultCase{"stopped_past_it", "<C><G a='x^&y@z'/></C>", true},
        FaultCase{"stopped_at_it", "<C><G a='x^@<y'/></C>", true},
        FaultCase{"no_position", "<C><G a='x^&'/></C>", true},
        // Where the system's reader on Windows stops: the start of the tag,
        // the end of the construct before, or, after text that is not
        // ASCII, the start of the line.
        FaultCase{"stopped_at_the_tag", "<C>\n  @<G a='x^&y'/></C>", true},
        FaultCase{"stopped_at_the_end_before", "<C>\n<G@></^H></C>", true},
        FaultCase{"stopped_at_white_space_before", "<C><K/@>\n\n  <G a='^<'/></C>", true},
        FaultCase{"stopped_at_the_line_start", "<C>\n@\t\xc3\xa9\xc3\xa9 <G a='^&'/></C>", true},
        FaultCase{"left_open", "<C>\n<G>\n<H/>@^", true},
        FaultCase{"left_open_stopped_at_the_last_tag", "<C>\n<G>\n<H/@>\n^", true},
        // Another fault comes first: the parser's position stands.
        FaultCase{"earlier_fault_in_the_tag", "<C><G a='1' @a='2' b='&'/></C>", false},
        FaultCase{"earlier_fault_in_a_tag_before", "<C><K @a='1' a='2'/><G b='&'/></C>", false},
        FaultCase{"earlier_fault_on_the_line", "<C>\n@<K 1='x'/> <G b='&'/></C>", false},
        FaultCase{"second_top_element_first", "<C/>\n@<D a='&'/>", false},
        FaultCase{"text_before_the_top_element_first", "@x<D a='&'/>", false},
        // An entity XML does not define: a parser stops at it or past it in
        // text, and in an attribute value at the start of the tag (expat)
        // or past the reference (libxml2).
        FaultCase{"undefined_entity_in_text", "<C>@^&nope; &</C>", true},
        FaultCase{"undefined_entity_in_an_attribute", "<C>@<G a='M^&eacute;t'/></C>", true},
        FaultCase{"undefined_entity_after_the_stop", "<C @a='1' a='2'>&nope;</C>", false},
        FaultCase{"bad_character_reference_first", "<C>@&#0; &</C>", false},
        FaultCase{"control_character_first", "<C>\x01@ &</C>", false},
        FaultCase{"too_deep_first",
                  [] {
                    std::string deep;
                    for (int i = 0; i < 257; ++i) deep += "<a>";
                    return deep + "@&";
                  }(),
                  false},
        // What the scan reads past: references, comments, CDATA, processing
        // instructions, quotes of the other kind, '>' in a value.
        FaultCase{"past_markup",
                  "<?xml version='1.0'?><!-- & < --><C a=\"'>&amp;\" b='\"'>"
                  "<![CDATA[ & < ]]><?pi & ?>&#38;&#x26;&lt;<D/>@^&</C>",
                  true},
        FaultCase{"clean_up_to_the_stop", "<C>@</C><D/>", false},
        FaultCase{"stray_end_tag", "<C/>@</C>", false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

std::string HintOf(std::string_view text) {
  const XmlErrorPlace place = PlaceXmlError(text, std::nullopt);
  return place.fault ? XmlFaultHint(text, *place.fault) : "(no fault)";
}

TEST(XmlFaultTest, HintsNameTheMistake) {
  EXPECT_EQ(HintOf("<C a='&'/>"),
            "a \"&\" starts a reference such as \"&lt;\": write \"&amp;\" for the character "
            "itself");
  EXPECT_EQ(HintOf("<C a='<'/>"), "a \"<\" cannot stand in an attribute value: write \"&lt;\"");
  EXPECT_EQ(HintOf("<C>\r<G>\r\n<H>\n</H></C>"),
            "<G>, opened at line 2, is still open: close it with </G> before </C>");
  EXPECT_EQ(HintOf("<C>\r<G>\r\n<H>\n</H>"), "<G>, opened at line 2, is never closed: add </G>");
  EXPECT_EQ(HintOf("<C a='&eacute;'/>"),
            "XML defines only &amp;, &lt;, &gt;, &quot; and &apos;: write the character itself "
            "(the file is UTF-8), or its number, as \"&#233;\" for \"\xC3\xA9\"");
}

TEST(XmlFaultTest, TheMessageNamesAnUndefinedEntity) {
  const std::string text = "<C a='M&eacute;t&eacute;o'/>";
  const XmlErrorPlace place = PlaceXmlError(text, 0);
  ASSERT_TRUE(place.fault.has_value());
  EXPECT_EQ(place.fault->kind, XmlFaultKind::kUndefinedEntity);
  EXPECT_EQ(place.fault->name, "eacute");
  EXPECT_EQ(XmlFaultMessage("undefined entity", *place.fault), "Entity 'eacute' not defined");
  const XmlErrorPlace bare = PlaceXmlError("<C a='&'/>", 0);
  ASSERT_TRUE(bare.fault.has_value());
  EXPECT_EQ(XmlFaultMessage("not well-formed (invalid token)", *bare.fault),
            "not well-formed (invalid token)");
}

// The scan is linear: a million start tags, each one level deeper than the
// last up to the parser's depth and then side by side, take one pass.
TEST(XmlFaultTest, LongDocumentsInOnePass) {
  std::string text = "<C>";
  for (int i = 0; i < 1'000'000; ++i) text += "<G a='&amp;'/>";
  text += "<G a='&'/></C>";
  const XmlErrorPlace place = PlaceXmlError(text, text.size() - 7);
  ASSERT_TRUE(place.fault.has_value());
  EXPECT_EQ(place.offset, text.size() - 8);
}

struct ExcerptCase {
  const char* name;
  std::string marked;  // '^' marks the offset
  std::string excerpt;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) {
  *os << c.name;
}

class SourceExcerptTest : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(SourceExcerptTest, ShowsTheLineAndACaretUnderTheCharacter) {
  const ExcerptCase& c = GetParam();
  const std::size_t mark = c.marked.find('^');
  const std::string text = c.marked.substr(0, mark) + c.marked.substr(mark + 1);
  EXPECT_EQ(SourceExcerpt(text, mark), c.excerpt);
}

const std::string kLong(200, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, SourceExcerptTest,
    ::testing::Values(
        ExcerptCase{"first_line", "<C a='^&'/>\n</C>", "<C a='&'/>\n      ^\n"},
        ExcerptCase{"tabs_stay_tabs", "<C>\n\t\t<G a='^&'/>\n", "\t\t<G a='&'/>\n\t\t      ^\n"},
        ExcerptCase{"multi_byte_characters_take_one_column",
                    "<C>\n\xc3\xa9\xe4\xb8\x80\xf0\x9f\x99\x82 <G a='^&'/>",
                    "\xc3\xa9\xe4\xb8\x80\xf0\x9f\x99\x82 <G a='&'/>\n          ^\n"},
        ExcerptCase{"cr_ends_lines", "<C>\r<G>\r  ^</H>\r</C>", "  </H>\n  ^\n"},
        ExcerptCase{"cr_lf_ends_lines", "<C>\r\n<G>\r\n  ^</H>\r\n</C>", "  </H>\n  ^\n"},
        ExcerptCase{"at_the_end", "<C>\n<G>^", "<G>\n   ^\n"},
        ExcerptCase{"on_an_empty_last_line", "<C>\n^", "\n^\n"},
        ExcerptCase{"control_characters_shown_as_marks", "<C>\x1b[2J\xc2\x9b^\x01</C>",
                    "<C>?[2J?\?</C>\n        ^\n"},
        ExcerptCase{"long_line_cut_around_the_caret", kLong + "^&" + kLong,
                    "..." + std::string(70, 'x') + "&" + std::string(49, 'x') + "...\n" +
                        std::string(73, ' ') + "^\n"},
        ExcerptCase{"long_line_cut_after_the_caret", "<C a='^&" + kLong + "'/>",
                    "<C a='&" + std::string(49, 'x') + "...\n      ^\n"}),
    [](const ::testing::TestParamInfo<ExcerptCase>& info) { return std::string(info.param.name); });

TEST(XmlTextPositionTest, EveryKindOfLineEnd) {
  const std::string text =
      "a\nb\rc\r\nd\xc3\xa9"
      "e";
  struct Expected {
    std::size_t offset, line, column;
  };
  XmlTextPositions positions(text);
  for (const Expected& e :
       {Expected{0, 1, 1}, Expected{2, 2, 1}, Expected{4, 3, 1}, Expected{5, 3, 2},
        Expected{6, 3, 2}, Expected{7, 4, 1}, Expected{10, 4, 3}, Expected{99, 4, 4}}) {
    const XmlTextPosition at = positions.At(e.offset);
    EXPECT_EQ(at.line, e.line) << e.offset;
    EXPECT_EQ(at.column, e.column) << e.offset;
    const XmlTextPosition again = XmlPositionOf(text, e.offset);
    EXPECT_EQ(again.line, e.line) << e.offset;
    EXPECT_EQ(again.column, e.column) << e.offset;
  }
}

}  // namespace
}  // namespace tessel::cli
