// The parser running out of memory fails as such, not as malformed content:
// every allocation of a parse is made to fail in turn.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "nimbo/vrk_xml.h"

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<long> g_allocations_left{-1};

void* Allocate(std::size_t size) {
  if (g_allocations_left.load() >= 0 && g_allocations_left.fetch_sub(1) == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
// Not inlined, so that the compiler does not pair the free with another new.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace {

TEST(XmlOutOfMemory, EveryFailedAllocationThrowsAndTheNextParseReads) {
  const char* text =
      "<Root><Group><Key><Item><App id=\"7\" des=\"a &amp; b\"/><MetaList><Url/></MetaList>"
      "</Item></Key></Group></Root>";
  const auto length = static_cast<std::uint32_t>(std::strlen(text));
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  ASSERT_NE(parser, nullptr);
  int failures = 0;
  for (long fail_at = 0;; ++fail_at) {
    g_allocations_left = fail_at;
    bool threw = false;
    int parsed = 0;
    try {
      parsed = vrkParserXMLBuffer(parser, text, length, VRK_XML_UTF8);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    g_allocations_left = -1;
    if (!threw) {
      // Past the last allocation: the parse went through.
      EXPECT_EQ(parsed, 1) << "allocation " << fail_at << " failed into a malformed verdict";
      break;
    }
    ++failures;
    // Never part of a tree: none, or (when only the bookkeeping after the
    // parse failed) the whole document.
    HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_BORROWED);
    if (top != nullptr) {
      EXPECT_EQ(vrkGetXMLTagSubTagCount(top), 1) << fail_at;
      EXPECT_STREQ(
          vrkGetXMLTagAttr(
              vrkGetXMLTagSubTag(
                  vrkGetXMLTagSubTag(vrkGetXMLTagSubTag(vrkGetXMLTagSubTag(top, 0, 0), 0, 0), 0, 0),
                  0, 0),
              "des"),
          "a & b")
          << fail_at;
    }
  }
  EXPECT_GT(failures, 3);  // the parser's own allocations were reached too

  HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
  EXPECT_EQ(vrkGetXMLTagSubTagCount(top), 1);
  vrkDeleteXMLTag(top);
  vrkDeleteXMLParser(parser);
}

}  // namespace
