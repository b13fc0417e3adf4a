// The XML parser library on real documents: a configuration file read
// through the file interface, malformed and empty content, entities, and
// the lifetime of handles and texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nimbo/vrk_xml.h"
#include "nimbo/zy_fs.h"
#include "platform_test_support.h"

namespace {

using platform_test::Ref;

// A parser over a text, deleted at the end.
class Parsed {
 public:
  // A temporary string may be passed here, as several tests do with a literal: it is gone once the
  // declaration ends, so what they read later must come from the parser's own copy of the content.
  explicit Parsed(const std::string& text, int flags = VRK_XML_UTF8)
      : parser_(vrkCreateXMLParser()) {
    ok_ = vrkParserXMLBuffer(parser_, text.data(), static_cast<std::uint32_t>(text.size()), flags);
  }
  // Borrowed handles taken from Parser() belong to the parser, so they must not be used after this
  // object leaves its scope.
  ~Parsed() { vrkDeleteXMLParser(parser_); }
  // A copy would hold the same handle, and the two destructors would delete one parser twice.
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  HVRKXMLPARSER Parser() const { return parser_; }
  bool Ok() const { return ok_ != 0; }

 private:
  HVRKXMLPARSER parser_;
  int ok_ = 0;
};

// The element names below a tag, in order.
std::vector<std::string> SubTagNames(HVRKXMLTAG tag) {
  // The names are copied into strings, so the result stays usable after the tag is deleted. The
  // borrowed handles used on the way belong to the tag and need no deletion.
  std::vector<std::string> names;
  for (int i = 0; i < vrkGetXMLTagSubTagCount(tag); ++i) {
    names.emplace_back(vrkGetXMLTagName(vrkGetXMLTagSubTag(tag, i, VRK_XML_BORROWED)));
  }
  return names;
}

// The base fixture supplies root_ and resets the aliases around a test. It also compares the count
// of live platform objects at the end, which the Ref holders satisfy because they release when the
// test body returns, before TearDown runs.
class Xml : public platform_test::PlatformTest {};

TEST_F(Xml, AConfigurationFileReadThroughTheFileInterfaceParses) {
  // The declaration, the comment and the loose text are there to be passed over: the checks on the
  // top element expect just Global and Tools below it.
  WriteFile("platform/NimboApp/MetaAppConfig.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<MetaApp>\n"
            "  <!-- groups -->\n"
            "  <Global>\n"
            "    <NimboBrowser>\n"
            "      <Item><App id=\"7\" des=\"Browse\" name=\"web\"/>\n"
            "        <MetaList><OpenUrl/><OpenUrl/></MetaList></Item>\n"
            "      <Item/>\n"
            "    </NimboBrowser>\n"
            "  </Global>\n"
            "  text is not an element\n"
            "  <Tools/>\n"
            "</MetaApp>\n");
  // The alias must be set before the open. It stands for the folder part only, so the rest of the
  // path leads from root_/platform on to NimboApp and the file written above.
  ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", (root_ / "platform").string()));

  Ref<IZyFile> file;
  ASSERT_EQ(FS::CreateFileW(L"platformmisc:NimboApp\\MetaAppConfig.xml", 0, file.Out()), ZY_OK);
  Ref<IZyBuffer> buffer;
  ASSERT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
  // The file is closed before its bytes are taken: the buffer holds the content on its own. The
  // buffer itself stays referenced until the test ends, well past the parse.
  file->Close();
  const std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
  buffer->GetBuffer(&bytes);
  buffer->GetLength(&length);

  HVRKXMLPARSER parser = vrkCreateXMLParser();
  EXPECT_NE(vrkParserXMLBuffer(parser, bytes, length, VRK_XML_UTF8), 0);
  HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
  ASSERT_NE(top, nullptr);
  EXPECT_STREQ(vrkGetXMLTagName(top), "MetaApp");
  EXPECT_EQ(SubTagNames(top), (std::vector<std::string>{"Global", "Tools"}));

  // Index 0 is followed twice, from MetaApp to Global and from Global to NimboBrowser. The comment
  // ahead of Global takes no index.
  HVRKXMLTAG app_key = vrkGetXMLTagSubTag(vrkGetXMLTagSubTag(top, 0, 0), 0, 0);
  EXPECT_STREQ(vrkGetXMLTagName(app_key), "NimboBrowser");
  ASSERT_EQ(vrkGetXMLTagSubTagCount(app_key), 2);
  HVRKXMLTAG item = vrkGetXMLTagSubTag(app_key, 0, 0);
  EXPECT_EQ(SubTagNames(item), (std::vector<std::string>{"App", "MetaList"}));
  HVRKXMLTAG app = vrkGetXMLTagSubTag(item, 0, 0);
  EXPECT_STREQ(vrkGetXMLTagAttr(app, "id"), "7");
  EXPECT_STREQ(vrkGetXMLTagAttr(app, "des"), "Browse");
  // A missing attribute gives null, not an empty text, so a caller can tell it from one that is
  // present but empty.
  EXPECT_EQ(vrkGetXMLTagAttr(app, "view"), nullptr);
  EXPECT_EQ(vrkGetXMLTagAttr(app, "ID"), nullptr);  // names match case included
  EXPECT_EQ(SubTagNames(vrkGetXMLTagSubTag(item, 1, 0)),
            (std::vector<std::string>{"OpenUrl", "OpenUrl"}));
  EXPECT_EQ(vrkGetXMLTagSubTagCount(vrkGetXMLTagSubTag(app_key, 1, 0)), 0);
  // Two items have the indexes 0 and 1, so 2 is the first one past the end. It gives null, as a
  // negative index does.
  EXPECT_EQ(vrkGetXMLTagSubTag(app_key, 2, 0), nullptr);
  EXPECT_EQ(vrkGetXMLTagSubTag(app_key, -1, 0), nullptr);

  vrkDeleteXMLTag(top);
  vrkDeleteXMLParser(parser);
}

TEST_F(Xml, MalformedOrEmptyContentHasNoSubElementsAndIsDeletable) {
  // The entry with the zero byte states its length, 6 + 1 + 8 + 7 = 22 bytes, because a string
  // built from the literal alone would end at the zero and hold just the first tag.
  const std::string contents[] = {
      "",
      "   \n",
      "not xml at all",
      "<Root><Group><Key><Item/></Key></Group>",  // never closed
      "<Root><Group></Root>",                     // mismatched
      "<!-- only a comment -->",
      "<Root a=\"1\" a=\"2\"/>",                   // an attribute twice
      "<Root/><Second/>",                          // two top elements
      std::string("<Root>\0<Group/></Root>", 22),  // a zero byte inside
  };
  for (const std::string& content : contents) {
    Parsed parsed(content);
    EXPECT_FALSE(parsed.Ok()) << content;
    // After a failed parse the accessors still have to answer for whatever top is, null included.
    // The name comes back as an empty text while an attribute comes back as null.
    for (int flags : {VRK_XML_OWNED, VRK_XML_BORROWED}) {
      HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), flags);
      EXPECT_EQ(vrkGetXMLTagSubTagCount(top), 0) << content;
      EXPECT_EQ(vrkGetXMLTagSubTag(top, 0, 0), nullptr) << content;
      EXPECT_STREQ(vrkGetXMLTagName(top), "") << content;
      EXPECT_EQ(vrkGetXMLTagAttr(top, "a"), nullptr) << content;
      // Deletion needs no branch on the flags, since deleting a borrowed handle is ignored and a
      // null one is accepted.
      vrkDeleteXMLTag(top);
    }
  }
}

TEST_F(Xml, NullBytesAndNullHandlesAreAccepted) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  EXPECT_EQ(vrkParserXMLBuffer(parser, nullptr, 0, VRK_XML_UTF8), 0);
  // A length of 10 with no bytes behind it must be refused before anything is read through the
  // pointer.
  EXPECT_EQ(vrkParserXMLBuffer(parser, nullptr, 10, VRK_XML_UTF8), 0);
  HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
  EXPECT_EQ(vrkGetXMLTagSubTagCount(top), 0);
  vrkDeleteXMLTag(top);
  vrkDeleteXMLParser(parser);

  EXPECT_EQ(vrkParserXMLBuffer(nullptr, "<a/>", 4, VRK_XML_UTF8), 0);
  EXPECT_EQ(vrkGetParserXML(nullptr, VRK_XML_OWNED), nullptr);
  EXPECT_EQ(vrkGetXMLTagAttr(nullptr, "a"), nullptr);
  // These two calls return nothing to compare, so the check is that the test gets past them.
  vrkDeleteXMLTag(nullptr);
  vrkDeleteXMLParser(nullptr);
}

TEST_F(Xml, AFailedParseDropsTheDocumentBefore) {
  Parsed parsed("<Root><A/></Root>");
  ASSERT_TRUE(parsed.Ok());
  // The same parser is used again, with 6 + 4 = 10 bytes that lack the end tag. The null top below
  // shows that the tree of the first parse is not left to be mistaken for the result of the
  // second.
  EXPECT_EQ(vrkParserXMLBuffer(parsed.Parser(), "<Root><A/>", 10, VRK_XML_UTF8), 0);
  EXPECT_EQ(vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED), nullptr);
}

TEST_F(Xml, OnlyXmlsOwnEntitiesAreExpanded) {
  // The refs value has a decimal and a hexadecimal reference: 65 is the letter A, and 20AC is the
  // euro sign, which reads back as the three UTF-8 bytes E2 82 AC.
  Parsed parsed(
      "<?xml version=\"1.0\"?>\n"
      "<Root own=\"&lt;&gt;&amp;&apos;&quot;\" refs=\"&#65;&#x20AC;\"/>");
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  EXPECT_STREQ(vrkGetXMLTagAttr(top, "own"), "<>&'\"");
  EXPECT_STREQ(vrkGetXMLTagAttr(top, "refs"), "A\xE2\x82\xAC");

  // Entities of a document type declaration are never expanded, nor is an
  // outside file read: the declaration is refused.
  Parsed declared(
      "<!DOCTYPE Root [ <!ENTITY boom \"BOOM\"> <!ENTITY ext SYSTEM \"file:///etc/passwd\"> ]>\n"
      "<Root custom=\"&boom;\" external=\"&ext;\"/>");
  // The whole document is refused, so there is no top element on which an unexpanded or
  // half-expanded value could be seen.
  EXPECT_FALSE(declared.Ok());
  EXPECT_EQ(vrkGetParserXML(declared.Parser(), VRK_XML_BORROWED), nullptr);
}

TEST_F(Xml, NamesAndValuesOutsideASCIIStayUtf8) {
  // The literal is split before the letter e because a hexadecimal escape takes in all hex digits
  // that follow it: joined, 9F and e would form one number too large for a char.
  Parsed parsed(
      "<Gr\xC3\xBC\xC3\x9F"
      "e des=\"\xE2\x82\xAC \xF0\x9F\x98\x80\"/>");
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  EXPECT_STREQ(vrkGetXMLTagName(top),
               "Gr\xC3\xBC\xC3\x9F"
               "e");
  EXPECT_STREQ(vrkGetXMLTagAttr(top, "des"), "\xE2\x82\xAC \xF0\x9F\x98\x80");
}

TEST_F(Xml, ADetectedEncodingIsReadAsUtf8) {
  // UTF-16 little-endian with its byte order mark: <a x="é"/>
  const std::u16string text = u"\xFEFF<a x=\"\u00E9\"/>";
  // The low byte of a unit goes first, whatever the byte order of the machine: U+FEFF becomes FF
  // FE, and U+00E9 becomes E9 00.
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  Parsed parsed(bytes, VRK_XML_DETECT);
  ASSERT_TRUE(parsed.Ok());
  EXPECT_STREQ(vrkGetXMLTagAttr(vrkGetParserXML(parsed.Parser(), 0), "x"), "\xC3\xA9");

  // A UTF-8 byte order mark is skipped even when the encoding is given and not detected. It does
  // not count as content ahead of the top element.
  Parsed with_bom("\xEF\xBB\xBF<b/>", VRK_XML_UTF8);
  ASSERT_TRUE(with_bom.Ok());
  EXPECT_STREQ(vrkGetXMLTagName(vrkGetParserXML(with_bom.Parser(), 0)), "b");
}

TEST_F(Xml, AnOwnedTagAndItsTextsOutliveTheParserAndTheBuffer) {
  std::string content = "<Root><Group name=\"g1\"/></Root>";
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  ASSERT_NE(vrkParserXMLBuffer(parser, content.data(), static_cast<std::uint32_t>(content.size()),
                               VRK_XML_UTF8),
            0);
  // Overwriting with the same length, not clearing, makes a text that still pointed into the
  // buffer show up as a run of x.
  content.assign(content.size(), 'x');  // the buffer may go right after parsing
  HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
  // The text is fetched while the parser exists and read after its deletion. From then on the
  // owned top is what keeps it, so name must not be used once top is deleted.
  const char* name = vrkGetXMLTagAttr(vrkGetXMLTagSubTag(top, 0, VRK_XML_BORROWED), "name");
  vrkDeleteXMLParser(parser);
  EXPECT_STREQ(name, "g1");
  EXPECT_STREQ(vrkGetXMLTagName(vrkGetXMLTagSubTag(top, 0, VRK_XML_BORROWED)), "Group");
  vrkDeleteXMLTag(top);
}

TEST_F(Xml, BorrowedHandlesAreStableAndDeletingThemDoesNothing) {
  Parsed parsed("<Root><A/><B/></Root>");
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  // The handles themselves are compared, not their names: asking again must give the same handle.
  EXPECT_EQ(top, vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED));
  HVRKXMLTAG a = vrkGetXMLTagSubTag(top, 0, VRK_XML_BORROWED);
  EXPECT_EQ(a, vrkGetXMLTagSubTag(top, 0, VRK_XML_BORROWED));
  vrkDeleteXMLTag(a);    // belongs to its parent: ignored
  vrkDeleteXMLTag(top);  // belongs to the parser: ignored
  EXPECT_STREQ(vrkGetXMLTagName(vrkGetXMLTagSubTag(top, 0, VRK_XML_BORROWED)), "A");

  // An owned handle can be taken below a borrowed top. Unlike the two above, it is the caller's to
  // delete.
  HVRKXMLTAG owned_b = vrkGetXMLTagSubTag(top, 1, VRK_XML_OWNED);
  EXPECT_STREQ(vrkGetXMLTagName(owned_b), "B");
  vrkDeleteXMLTag(owned_b);
}

// Owned handles of sub-elements name the element asked for whatever the
// order of the requests: forward with gaps, backwards, the same one again.
TEST_F(Xml, OwnedSubElementsAreTheOnesAskedForInAnyOrder) {
  constexpr int kCount = 50;
  std::string text = "<Root>";
  for (int i = 0; i < kCount; ++i)
    text += "<e" + std::to_string(i) + "><in/></e" + std::to_string(i) + ">";
  text += "</Root>";
  Parsed parsed(text);
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_OWNED);
  ASSERT_EQ(vrkGetXMLTagSubTagCount(top), kCount);
  std::vector<int> order;
  // The requests run 0, 3, up to 48, then 49, 42, down to 0, and end with 5 twice. Neither loop
  // asks for 5, so its first request is a new one and its second an immediate repeat.
  for (int i = 0; i < kCount; i += 3) order.push_back(i);       // forward, skipping
  for (int i = kCount - 1; i >= 0; i -= 7) order.push_back(i);  // backward
  order.push_back(5);
  order.push_back(5);
  for (int i : order) {
    HVRKXMLTAG owned = vrkGetXMLTagSubTag(top, i, VRK_XML_OWNED);
    EXPECT_EQ(vrkGetXMLTagName(owned), "e" + std::to_string(i));
    // The borrowed handle hangs on the owned one, so it has to be used before the deletion that
    // follows.
    EXPECT_STREQ(vrkGetXMLTagName(vrkGetXMLTagSubTag(owned, 0, VRK_XML_BORROWED)), "in");
    vrkDeleteXMLTag(owned);
  }
  EXPECT_EQ(vrkGetXMLTagSubTag(top, kCount, VRK_XML_OWNED), nullptr);
  vrkDeleteXMLTag(top);
}

// Every name reads back, repeated or not, beside the elements and
// attributes of a document of many names.
TEST_F(Xml, EveryNameReadsBackBeyondTheSharedOnes) {
  constexpr int kElements = 10'000;
  std::string text = "<Root>";
  for (int i = 0; i < kElements; ++i) {
    const std::string n = std::to_string(i);
    // A turn adds two elements, so the pair of turn i lies at 2i and 2i + 1: for i = 7, e7 is at
    // index 14 and its Same at 15.
    text += "<e" + n + " a" + n + "=\"v" + n + "\" shared=\"" + n + "\"/><Same a=\"" + n + "\"/>";
  }
  text += "</Root>";
  Parsed parsed(text);
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  ASSERT_EQ(vrkGetXMLTagSubTagCount(top), 2 * kElements);
  for (int i = 0; i < kElements; ++i) {
    const std::string n = std::to_string(i);
    HVRKXMLTAG own = vrkGetXMLTagSubTag(top, 2 * i, VRK_XML_BORROWED);
    HVRKXMLTAG same = vrkGetXMLTagSubTag(top, 2 * i + 1, VRK_XML_BORROWED);
    ASSERT_EQ(vrkGetXMLTagName(own), "e" + n);
    ASSERT_STREQ(vrkGetXMLTagAttr(own, ("a" + n).c_str()), ("v" + n).c_str());
    ASSERT_STREQ(vrkGetXMLTagAttr(own, "shared"), n.c_str());
    // The element has an attribute such as a7 but none called a. The lookup must compare whole
    // names and must not pick up the attribute of the Same element beside it.
    ASSERT_EQ(vrkGetXMLTagAttr(own, "a"), nullptr);
    ASSERT_STREQ(vrkGetXMLTagName(same), "Same");
    ASSERT_STREQ(vrkGetXMLTagAttr(same, "a"), n.c_str());
  }
}

// A name is stored once however many distinct names come before it: both
// elements of a name give one text, its 100,000th name as its first.
TEST_F(Xml, ANameIsSharedHoweverManyComeBeforeIt) {
  constexpr int kNames = 100'000;
  std::string text = "<Root>";
  // The names are written in two full rounds, so the second element of a name comes 100,000 places
  // after its first: e4096 is at 4,096 and at 104,096.
  for (int i = 0; i < kNames; ++i) text += "<e" + std::to_string(i) + "/>";
  for (int i = 0; i < kNames; ++i) text += "<e" + std::to_string(i) + "/>";
  text += "</Root>";
  Parsed parsed(text);
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  ASSERT_EQ(vrkGetXMLTagSubTagCount(top), 2 * kNames);
  for (int i : {0, 4095, 4096, kNames - 1}) {
    const char* first = vrkGetXMLTagName(vrkGetXMLTagSubTag(top, i, VRK_XML_BORROWED));
    const char* again = vrkGetXMLTagName(vrkGetXMLTagSubTag(top, kNames + i, VRK_XML_BORROWED));
    EXPECT_EQ(std::string(first), "e" + std::to_string(i));
    // Both sides are plain char pointers, so this compares addresses. The line before has a
    // std::string on one side and therefore compares the text.
    EXPECT_EQ(first, again) << i;  // one text, not two copies
  }
}

// A document of several megabytes reads as one, a start tag and a long
// value across each megabyte's end included.
TEST_F(Xml, ALongDocumentReadsAsOne) {
  std::string text = "<Root>\n";
  std::vector<std::string> values;
  // The loop ends at 3 MiB, 3,145,728 bytes, which takes 17 values. The sixth, of 300,000 letters,
  // lies across the end of the first megabyte: the text grows from 900,072 to 1,200,085 bytes,
  // past 1,048,576.
  while (text.size() < (std::size_t{3} << 20)) {
    // Values of 100 to 300 KB, each in its own start tag.
    std::string value(100'000 + 100'000 * (values.size() % 3),
                      static_cast<char>('a' + values.size() % 26));
    text += "<Long v=\"" + value + "\"/>\n";
    // The value must be in the text before this move, which leaves it unspecified. The growing
    // count also picks the length and letter of the next value, so neighbours differ in both.
    values.push_back(std::move(value));
  }
  text += "</Root>";
  Parsed parsed(text);
  ASSERT_TRUE(parsed.Ok());
  HVRKXMLTAG top = vrkGetParserXML(parsed.Parser(), VRK_XML_BORROWED);
  ASSERT_EQ(vrkGetXMLTagSubTagCount(top), static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char* value = vrkGetXMLTagAttr(vrkGetXMLTagSubTag(top, static_cast<int>(i), 0), "v");
    // The null check has to stop the test here, because comparing a null pointer with a
    // std::string is undefined.
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(value, values[i]) << i;
  }
}

}  // namespace
