// The read-back of parses: how many bytes each parse was given and whether
// they made a document.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nimbo/vrk_xml.h"
#include "nimbo_control/control.h"

namespace {

using nimbo::control::XmlParse;
using nimbo::control::XmlParses;

// Feeds well-formed and broken texts to the parser and reads back the log kept of them: length,
// verdict, order and bounded size. The log outlives the parser, since the tests read it after
// deleting theirs, and so it would carry over from one test to the next; the fixture therefore
// resets the control state on both sides of each test.
class XmlParseLog : public ::testing::Test {
 protected:
  void SetUp() override { nimbo::control::Reset(); }
  void TearDown() override { nimbo::control::Reset(); }
};

// A null text goes in with length 0, because strlen must not be given a null pointer.
void Parse(HVRKXMLPARSER parser, const char* text) {
  vrkParserXMLBuffer(parser, text,
                     text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text)),
                     VRK_XML_UTF8);
}

TEST_F(XmlParseLog, EachParseIsListedInOrderWithItsOutcome) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  ASSERT_NE(parser, nullptr);
  Parse(parser, "<Root><Group/></Root>");
  Parse(parser, "<Root><Group></Root>");
  Parse(parser, "");
  Parse(parser, nullptr);
  Parse(parser, "<?xml version=\"1.0\"?>\n<Root/>");
  vrkDeleteXMLParser(parser);

  const std::vector<XmlParse> log = XmlParses();
  ASSERT_EQ(log.size(), 5u);
  // The first text is 6 + 8 + 7 = 21 bytes; the second has <Group> for <Group/>, one less. The
  // last is 21 for the declaration, 1 for the newline and 7 for <Root/>.
  const std::size_t lengths[] = {21, 20, 0, 0, 29};
  const bool well_formed[] = {true, false, false, false, true};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].length, lengths[i]) << i;
    EXPECT_EQ(log[i].well_formed, well_formed[i]) << i;
  }
}

TEST_F(XmlParseLog, ANullParserParsesNothingAndAResetForgets) {
  // Without a parser nothing is logged, whereas a null text given to a real parser is logged with
  // length 0.
  EXPECT_EQ(vrkParserXMLBuffer(nullptr, "<a/>", 4, VRK_XML_UTF8), 0);
  EXPECT_TRUE(XmlParses().empty());
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  Parse(parser, "<a/>");
  vrkDeleteXMLParser(parser);
  EXPECT_EQ(XmlParses().size(), 1u);
  nimbo::control::ResetXml();
  EXPECT_TRUE(XmlParses().empty());
}

TEST_F(XmlParseLog, KeepsTheMostRecentParsesOnly) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  Parse(parser, "<first/>");
  // Exactly as many failures as the log holds, so the one well-formed parse before them is just
  // pushed out.
  for (std::size_t i = 0; i < nimbo::control::kActivityLogSize; ++i) Parse(parser, "<");
  vrkDeleteXMLParser(parser);
  const std::vector<XmlParse> log = XmlParses();
  ASSERT_EQ(log.size(), nimbo::control::kActivityLogSize);
  for (const XmlParse& parse : log) EXPECT_FALSE(parse.well_formed);
}

TEST_F(XmlParseLog, ARingThatWrapsKeepsTheOrderOfTheParses) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  // With the final parse this makes 11 more than the log holds, so the 11 oldest are gone and the
  // newest must still come last.
  for (std::size_t i = 0; i < nimbo::control::kActivityLogSize + 10; ++i) Parse(parser, "<");
  Parse(parser, "<last/>");
  vrkDeleteXMLParser(parser);
  const std::vector<XmlParse> log = XmlParses();
  ASSERT_EQ(log.size(), nimbo::control::kActivityLogSize);
  EXPECT_FALSE(log.front().well_formed);
  EXPECT_TRUE(log.back().well_formed);
  EXPECT_EQ(log.back().length, 7u);
}

}  // namespace
