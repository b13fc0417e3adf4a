// The parser running out of memory fails as such, not as malformed content.

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include <pugixml.hpp>

#include "nimbo/vrk_xml.h"

namespace {

void* NoMemory(size_t) { return nullptr; }

TEST(XmlOutOfMemory, ParseThrowsInsteadOfReportingNoDocument) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  ASSERT_NE(parser, nullptr);
  const char* text = "<Root><Group><Key><Item/></Key></Group></Root>";
  pugi::allocation_function allocate = pugi::get_memory_allocation_function();
  pugi::deallocation_function deallocate = pugi::get_memory_deallocation_function();
  pugi::set_memory_management_functions(&NoMemory, deallocate);
  EXPECT_THROW(vrkParserXMLBuffer(parser, text, static_cast<uint32_t>(std::strlen(text)), VRK_XML_UTF8),
               std::bad_alloc);
  pugi::set_memory_management_functions(allocate, deallocate);

  // With memory again, the same parser reads the document.
  EXPECT_EQ(vrkParserXMLBuffer(parser, text, static_cast<uint32_t>(std::strlen(text)), VRK_XML_UTF8), 1);
  HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
  EXPECT_EQ(vrkGetXMLTagSubTagCount(top), 1);
  vrkDeleteXMLTag(top);
  vrkDeleteXMLParser(parser);
}

}  // namespace
