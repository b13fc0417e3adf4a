// How the XML library reads the text of a document: encodings, attribute
// escapes and white space, and deep nesting.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nimbo/vrk_xml.h"

namespace {

// The value of attribute `name` of the top element of `bytes`, or "(none)"
// when the document does not parse or the attribute is not there.
std::string TopAttr(const std::string& bytes, const char* name, int flags = VRK_XML_UTF8) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  std::string value = "(none)";
  if (vrkParserXMLBuffer(parser, bytes.data(), static_cast<std::uint32_t>(bytes.size()), flags)) {
    const char* text = vrkGetXMLTagAttr(vrkGetParserXML(parser, VRK_XML_BORROWED), name);
    if (text != nullptr) value = text;
  }
  vrkDeleteXMLParser(parser);
  return value;
}

std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

std::string Utf32Le(const std::u32string& text) {
  std::string bytes;
  for (char32_t unit : text) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(unit >> shift));
  }
  return bytes;
}

TEST(XmlText, AttributeValuesReadAsAnXmlParserReadsThem) {
  const struct {
    const char* raw;
    const char* read;
  } cases[] = {
      {"a\tb\nc\r\nd\re", "a b c d e"},  // white space becomes one space each
      {"&#10;&#x9;", "\n\t"},            // escaped white space stays
      {"&#65;&#x42;&#x20ac;", "AB\xE2\x82\xAC"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&amp;lt;", "&lt;"},  // decoded once
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TopAttr(std::string("<a v=\"") + c.raw + "\"/>", "v"), c.read) << c.raw;
  }
  EXPECT_EQ(TopAttr("<a v='single \"quoted\"'/>", "v"), "single \"quoted\"");
  // A reference that is not one of XML's own, or not complete, is malformed.
  for (const char* raw : {"&unknown;", "&amp", "&#;", "&#x;", "&#xZZ;", "&", "&#0;", "a<b"}) {
    EXPECT_EQ(TopAttr(std::string("<a v=\"") + raw + "\"/>", "v"), "(none)") << raw;
  }
}

TEST(XmlText, EncodingsAreDetectedAndReadAsUtf8) {
  const std::string e_acute = "\xC3\xA9";
  EXPECT_EQ(TopAttr(Utf16(u"\xFEFF<a x=\"\u00E9\"/>", true), "x", VRK_XML_DETECT), e_acute);
  EXPECT_EQ(TopAttr(Utf16(u"<?xml version=\"1.0\"?><a x=\"\u00E9\"/>", false), "x", VRK_XML_DETECT),
            e_acute);
  EXPECT_EQ(TopAttr(Utf16(u"<?xml version=\"1.0\"?><a x=\"\u00E9\"/>", true), "x", VRK_XML_DETECT),
            e_acute);
  EXPECT_EQ(TopAttr(Utf32Le(U"\xFEFF<a x=\"\U0001F600\"/>"), "x", VRK_XML_DETECT),
            "\xF0\x9F\x98\x80");

  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xE9\"/>";
  EXPECT_EQ(TopAttr(latin1, "x", VRK_XML_DETECT), e_acute);
  EXPECT_EQ(TopAttr(latin1, "x", VRK_XML_UTF8), "(none)");  // told UTF-8: not UTF-8
  // Told UTF-8, UTF-16 is not read, with or without a byte order mark.
  for (bool big_endian : {false, true}) {
    for (const std::u16string& text : {std::u16string(u"\xFEFF<a x=\"\u00E9\"/>"),
                                       std::u16string(u"<?xml version=\"1.0\"?><a x=\"1\"/>")}) {
      EXPECT_EQ(TopAttr(Utf16(text, big_endian), "x", VRK_XML_UTF8), "(none)") << big_endian;
    }
  }
  EXPECT_EQ(
      TopAttr("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"\xC3\xA9\"/>", "x", VRK_XML_DETECT),
      e_acute);
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e>";
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

// The depth reached through borrowed handles, taken under the parser or,
// with `owned_top`, under an owned top element that outlives the parser.
int DepthOf(const std::string& text, bool owned_top = false) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  if (!vrkParserXMLBuffer(parser, text.data(), static_cast<std::uint32_t>(text.size()),
                          VRK_XML_UTF8)) {
    vrkDeleteXMLParser(parser);
    return -1;  // refused
  }
  HVRKXMLTAG top = vrkGetParserXML(parser, owned_top ? VRK_XML_OWNED : VRK_XML_BORROWED);
  if (owned_top) vrkDeleteXMLParser(parser);
  int depth = 0;
  for (HVRKXMLTAG tag = top; tag != nullptr; tag = vrkGetXMLTagSubTag(tag, 0, VRK_XML_BORROWED)) {
    ++depth;
  }
  // Frees the handles below, as deep as the document.
  if (owned_top) {
    vrkDeleteXMLTag(top);
  } else {
    vrkDeleteXMLParser(parser);
  }
  return depth;
}

// Every build reads 256 levels and refuses deeper documents, however deep,
// without recursion on their depth.
TEST(XmlText, DeepNestingIsReadOrRefusedButNeverOverflows) {
  for (bool owned_top : {false, true}) {
    EXPECT_EQ(DepthOf(Nested(256), owned_top), 256) << owned_top;
    EXPECT_EQ(DepthOf(Nested(257), owned_top), -1) << owned_top;
    EXPECT_EQ(DepthOf(Nested(200000), owned_top), -1) << owned_top;
  }
}

TEST(XmlText, MarkupInsideCommentsCdataAndValuesDoesNotNest) {
  std::string opens;
  for (int i = 0; i < 300; ++i) opens += "<x>";
  const std::string text = "<r v=\"" + std::string(3000, '>') + "\"><!--" + opens + "--><![CDATA[" +
                           opens + "]]><?pi " + opens + "?><c/></r>";
  // '>' is allowed raw in a value; '<' is not, so the value holds only '>'.
  EXPECT_EQ(DepthOf(text), 2);
}

}  // namespace
