// The parsed document's tree read back element by element: where each start
// tag is and what attributes it holds, over runs of elements whose start
// tags lie close together or far apart.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/xml_document.h"

namespace {

using nimbo::internal::XmlElement;

struct Expected {
  std::size_t offset;
  std::vector<std::string> values;
};

TEST(XmlTree, EveryElementKeepsItsOffsetAndAttributes) {
  // Gaps of every size around the 64 KiB step, and attribute counts from
  // none to many, across more than a few runs of elements.
  const std::size_t gaps[] = {0, 1, 65'000, 65'534, 65'535, 65'536, 200'000, 3};
  std::string text = "<Root>";
  std::vector<Expected> expected;
  for (std::size_t i = 0; i < 100; ++i) {
    text.append(gaps[i % std::size(gaps)], ' ');
    Expected element{text.size(), {}};
    text += "<E";
    for (std::size_t a = 0; a < i % 7; ++a) {
      element.values.push_back(std::to_string(i) + "." + std::to_string(a));
      text += " a" + std::to_string(a) + "=\"" + element.values.back() + "\"";
    }
    text += i % 5 == 0 ? "><In/></E>" : "/>";
    expected.push_back(std::move(element));
  }
  text += "</Root>";
  const nimbo::internal::XmlParseResult parsed =
      nimbo::internal::ParseXmlDocument(text.data(), text.size(), false);
  ASSERT_NE(parsed.document, nullptr) << parsed.error.message;
  XmlElement element =
      nimbo::internal::FirstSubElement(nimbo::internal::TopElement(*parsed.document));
  for (std::size_t i = 0; i < expected.size(); ++i, element = NextSiblingElement(element)) {
    ASSERT_NE(element.document, nullptr) << i;
    EXPECT_EQ(nimbo::internal::ElementOffset(element), expected[i].offset) << i;
    ASSERT_EQ(nimbo::internal::ElementAttributeCount(element), expected[i].values.size()) << i;
    for (std::uint32_t a = 0; a < expected[i].values.size(); ++a) {
      const nimbo::internal::XmlAttribute attribute = ElementAttributeAt(element, a);
      EXPECT_EQ(attribute.name, "a" + std::to_string(a)) << i;
      EXPECT_EQ(attribute.value, expected[i].values[a]) << i;
    }
    const XmlElement inner = FirstSubElement(element);
    if (i % 5 == 0) {
      ASSERT_NE(inner.document, nullptr) << i;
      EXPECT_EQ(nimbo::internal::ElementOffset(inner), text.find("<In/>", expected[i].offset)) << i;
    } else {
      EXPECT_EQ(inner.document, nullptr) << i;
    }
  }
  EXPECT_EQ(element.document, nullptr);
}

}  // namespace
