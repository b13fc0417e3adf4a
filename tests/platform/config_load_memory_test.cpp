// What the configuration load keeps once it is done: its status, never the
// file's content. Every allocation of this program is counted: operator new
// is replaced here, so it is a program of its own (a DLL keeps the C++
// runtime's operator new, so not on Windows).

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "nimbo/vrk_xml.h"
#include "nimbo/zy_fs.h"
#include "platform_test_support.h"

namespace {

// The bytes that operator new handed out and delete has not taken back.
std::atomic<long long> g_live_bytes{0};

void* Allocate(std::size_t size) noexcept {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory != nullptr) g_live_bytes += static_cast<long long>(malloc_usable_size(memory));
  return memory;
}

void Free(void* memory) noexcept {
  if (memory == nullptr) return;
  g_live_bytes -= static_cast<long long>(malloc_usable_size(memory));
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void* operator new[](std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
// Not inlined, so that the compiler does not pair the free with another new.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  Free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
  Free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  Free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
  Free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
  Free(memory);
}

namespace {

using nimbo::control::ConfigLoad;
using nimbo::control::ConfigLoadOutcome;
using nimbo::control::ConfigLoadStatus;
using platform_test::Ref;

class ConfigLoadMemoryTest : public platform_test::PlatformTest {
 protected:
  // Reads and parses the configuration file as the loader does, frees all
  // it obtained, and gives the bytes the platform still holds.
  static long long BytesKeptByALoad() {
    const long long before = g_live_bytes.load();
    {
      Ref<IZyFile> file;
      FS::CreateFileW(L"platformmisc:NimboApp\\MetaAppConfig.xml", 0, file.Out());
      EXPECT_TRUE(file);
      if (!file) return -1;
      Ref<IZyBuffer> buffer;
      EXPECT_EQ(file->ReadAll(buffer.Out()), ZY_OK);
      const std::uint8_t* bytes = nullptr;
      std::uint32_t length = 0;
      buffer->GetBuffer(&bytes);
      buffer->GetLength(&length);
      HVRKXMLPARSER parser = vrkCreateXMLParser();
      vrkParserXMLBuffer(parser, bytes, length, VRK_XML_UTF8);
      vrkDeleteXMLParser(parser);
    }
    return g_live_bytes.load() - before;
  }

  // A configuration of `items` items, malformed at its very end when asked.
  void WriteConfig(std::size_t items, bool malformed) {
    std::string text = "<Root><Group><Key>";
    for (std::size_t i = 0; i < items; ++i) {
      text += "<Item><App id=\"" + std::to_string(i + 1) + "\" name=\"an app\"/></Item>";
    }
    text += malformed ? "</Key></Group></Other>" : "</Key></Group></Root>";
    WriteFile("platform/NimboApp/MetaAppConfig.xml", text);
  }
};

// At 10 000 and 100 000 items (about 0.4 and 4 MB) the platform keeps the
// same few bytes after the load, loaded or malformed: a path, a message, the
// log entries.
TEST_F(ConfigLoadMemoryTest, TheContentIsNotKeptAfterTheLoad) {
  for (const bool malformed : {false, true}) {
    long long kept_at_smallest = -1;
    for (const std::size_t items : {10'000u, 100'000u}) {
      nimbo::control::Reset();
      ASSERT_TRUE(nimbo::control::SetAliasFolder("platformmisc:", (root_ / "platform").string()));
      WriteConfig(items, malformed);
      const long long kept = BytesKeptByALoad();
      const ConfigLoadStatus status = ConfigLoad();
      if (malformed) {
        EXPECT_EQ(status.outcome, ConfigLoadOutcome::kMalformed);
        EXPECT_EQ(status.line, 1u);
        EXPECT_FALSE(status.message.empty());
      } else {
        EXPECT_EQ(status.outcome, ConfigLoadOutcome::kLoaded);
        EXPECT_EQ(status.items, items);
      }
      EXPECT_LT(kept, 4096) << items << " items, malformed: " << malformed;
      if (kept_at_smallest < 0) kept_at_smallest = kept;
      EXPECT_EQ(kept, kept_at_smallest) << items << " items, malformed: " << malformed;
    }
  }
}

}  // namespace
