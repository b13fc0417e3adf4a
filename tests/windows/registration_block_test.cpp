// The registration block on the 32-bit target: 1288 bytes at fixed offsets,
// as another module of the client lays it out byte by byte, and the handler
// identifier as the handler's own 32-bit address.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::windows_test {
namespace {

using namespace tessel::testing;

// The block's size and offsets are tessel.h's own static_asserts; here,
// that this is the 32-bit target they give 1288 bytes for.
static_assert(sizeof(void*) == 4, "the Windows tests are for the 32-bit module");
static_assert(sizeof(AppRegisterInfo) == 1288);

// The block as raw little-endian bytes at the documented offsets.
class RawBlock {
 public:
  void Text(std::size_t offset, std::size_t field_size, const std::string& text) {
    // Refusing equal length keeps room for the terminating zero: 15 characters fit a 16-byte slot,
    // 16 do not.
    if (text.size() >= field_size) throw std::logic_error("text does not fit its field");
    std::memcpy(bytes_ + offset, text.data(), text.size());
  }
  void U32(std::size_t offset, uint32_t value) {
    // Lowest byte first: 64 is stored as 64, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  const AppRegisterInfo* get() const { return reinterpret_cast<const AppRegisterInfo*>(bytes_); }

 private:
  // The zero fill supplies the terminators that Text does not write and leaves untouched slots
  // empty. The alignment suits the 4-byte handler and count.
  alignas(4) unsigned char bytes_[1288] = {};
};

int g_calls = 0;
uint32_t g_cookie = 0;
DataValue g_data;

bool TESSEL_CALL Handler(uint32_t cookie, DataValue data) {
  ++g_calls;
  g_cookie = cookie;
  g_data = std::move(data);
  return true;
}

uint32_t AddressOf(AppHandler handler) {
  // Lossless here, since pointers are 4 bytes wide.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
}

TEST(Win32Block, ARawBlockRegistersAndItsHandlerIsItsAddress) {
  RawBlock block;
  block.Text(0, 64, "Raw");
  block.Text(64, 64, "Layout");
  block.Text(128, 128, "laid out byte by byte");
  block.U32(256, AddressOf(&Handler));
  block.Text(260 + 0 * 16, 16, "Share");
  block.Text(260 + 1 * 16, 16, "fifteen chars..");
  // Slot 63 starts at 260 + 1008 = 1268 and ends at 1284, right where the count begins.
  block.Text(260 + 63 * 16, 16, "last slot");
  block.U32(1284, 64);

  LoadedModule module;
  ASSERT_TRUE(module.app_register(block.get()));

  DataValue names;
  ASSERT_TRUE(module.query_app_meta_list("Raw", "Layout", kMetaListNames, &names));
  // Three slots were written, but the count of 64 decides how many names come back.
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.at(0).asString(), "Share");
  EXPECT_EQ(names.at(1).asString(), "fifteen chars..");
  EXPECT_EQ(names.at(2).asString(), "");  // slots in use are taken even when empty
  EXPECT_EQ(names.at(63).asString(), "last slot");

  DataValue found;
  ASSERT_TRUE(module.app_search_by_action("Layout", Obj({{"Share", Str("note")}}), &found));
  ASSERT_EQ(module.get_app_list_count(found), 1);
  DataValue item = found.at(0);
  EXPECT_EQ(item.member("AppDes").asString(), "laid out byte by byte");
  EXPECT_EQ(item.member("AppType").asInt(), 3);
  // The identifier is the handler's address, read back as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(item.member("AppHanler").asInt()), AddressOf(&Handler));

  g_calls = 0;
  EXPECT_TRUE(module.app_request(
      item, 77, [](int32_t, uint32_t, int32_t, const char*, const char*, int32_t, DataValue) {
        // A request that reaches the handler must not also invoke the callback.
        ADD_FAILURE() << "callback";
      }));
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_cookie, 77u);
  // The handler receives the data the search was given, carried by the found item.
  EXPECT_EQ(g_data, Obj({{"Share", Str("note")}}));
  // Drops the global's value while the module is still loaded, not at process exit.
  g_data = DataValue();
}

TEST(Win32Block, ARequestNamingAnotherAddressCallsNothing) {
  LoadedModule module;
  RawBlock block;
  block.Text(0, 64, "Raw");
  block.Text(64, 64, "Guarded");
  block.U32(256, AddressOf(&Handler));
  block.Text(260, 16, "Go");
  block.U32(1284, 1);
  ASSERT_TRUE(module.app_register(block.get()));

  DataValue found;
  ASSERT_TRUE(module.app_search_by_action("Guarded", Obj({{"Go", Int(1)}}), &found));
  ASSERT_EQ(module.get_app_list_count(found), 1);
  // Starting from a real search result leaves the handler identifier as the only thing wrong with
  // the request.
  DataValue forged = found.at(0);
  // One past the handler's address: an address that was never registered.
  forged.member("AppHanler") = static_cast<int32_t>(AddressOf(&Handler) + 1);
  g_calls = 0;
  module.app_request(
      forged, 1, [](int32_t, uint32_t, int32_t, const char*, const char*, int32_t, DataValue) {});
  EXPECT_EQ(g_calls, 0);
}

}  // namespace
}  // namespace tessel::windows_test
