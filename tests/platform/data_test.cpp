// Data objects: texts and numbers by key, the reading interface, and
// GetZyDataStr.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nimbo/zy_bstr.h"
#include "nimbo/zy_core.h"
#include "nimbo/zy_data.h"
#include "platform_test_support.h"

namespace {

using platform_test::Ref;
using platform_test::Wide;

// Writes values into a data object through IZyData and reads them back through IZyDataRead,
// directly or with GetZyDataStr. SetUp creates a new object for each test and asks it for the
// reading interface, so both references lead to the same stored values. They are released before
// the base class's TearDown runs its count.
class Data : public platform_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A fatal failure here keeps GoogleTest from running the test body, which uses both references
    // unchecked.
    ASSERT_EQ(Util::Data::CreateZyData(data_.Out()), ZY_OK);
    ASSERT_EQ(data_->QueryInterface(IID_IZyDataRead, read_.OutVoid()), ZY_OK);
  }
  void TearDown() override {
    // Both references go before the fixture counts what is alive.
    read_.Reset();
    data_.Reset();
    PlatformTest::TearDown();
  }

  Ref<IZyData> data_;
  Ref<IZyDataRead> read_;
};

TEST_F(Data, StoredTextsAndNumbersReadBackByKey) {
  // The temporary string is gone after this statement, so the read below cannot lean on it.
  data_->PutStr("strProxy_Addr", CZyBSTR(CZyStringW(L"proxy.example")));
  data_->PutWord("wProxy_Port", 65535);
  CZyStringW text(L"unchanged");
  // Success is nonzero here, unlike the interface methods, which return ZY_OK.
  EXPECT_NE(Util::Data::GetZyDataStr(read_.get(), "strProxy_Addr", text), 0);
  EXPECT_EQ(Wide(text), L"proxy.example");
  std::uint16_t port = 0;
  EXPECT_EQ(read_->GetWord("wProxy_Port", &port), ZY_OK);
  EXPECT_EQ(port, 65535);
}

TEST_F(Data, AbsentKeysLeaveTheOutputUnchanged) {
  data_->PutWord("wProxy_Port", 80);
  data_->PutStr("strProxy_Domain", L"");
  CZyStringW text(L"unchanged");
  EXPECT_EQ(Util::Data::GetZyDataStr(read_.get(), "strProxy_Addr", text), 0);
  EXPECT_EQ(Util::Data::GetZyDataStr(read_.get(), "wProxy_Port", text), 0);  // holds a number
  EXPECT_EQ(Util::Data::GetZyDataStr(nullptr, "strProxy_Addr", text), 0);
  EXPECT_EQ(Wide(text), L"unchanged");
  // An empty text that was stored counts as present: the call succeeds and overwrites the output.
  EXPECT_NE(Util::Data::GetZyDataStr(read_.get(), "strProxy_Domain", text), 0);
  EXPECT_EQ(Wide(text), L"");

  std::uint16_t port = 7;
  // A key holding the other kind of value is reported just like a missing one, and port keeps its
  // 7.
  EXPECT_EQ(read_->GetWord("strProxy_Domain", &port), ZY_E_NOTFOUND);
  EXPECT_EQ(read_->GetWord("missing", &port), ZY_E_NOTFOUND);
  EXPECT_EQ(port, 7);
}

TEST_F(Data, KeysMatchExactlyAndStoringAgainReplaces) {
  data_->PutStr("Key", L"one");
  data_->PutStr("Key", L"two");
  data_->PutStr("key", L"lower");
  CZyStringW text;
  Util::Data::GetZyDataStr(read_.get(), "Key", text);
  EXPECT_EQ(Wide(text), L"two");
  // Texts and numbers share one set of keys, so the number displaces the text "two".
  data_->PutWord("Key", 3);
  EXPECT_EQ(Util::Data::GetZyDataStr(read_.get(), "Key", text), 0);
}

TEST_F(Data, BothInterfacesAreTheSameObject) {
  Ref<IZyData> back;
  ASSERT_EQ(read_->QueryInterface(IID_IZyData, back.OutVoid()), ZY_OK);
  // Written through the interface obtained from the reader, and visible to the reader at once.
  back->PutStr("k", L"v");
  CZyStringW text;
  EXPECT_NE(Util::Data::GetZyDataStr(read_.get(), "k", text), 0);
  void* none = nullptr;
  EXPECT_EQ(data_->QueryInterface(IID_IZyCore, &none), ZY_E_NOINTERFACE);
  // A refused query leaves the output null.
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(data_->QueryInterface(IID_IZyDataRead, nullptr), ZY_E_POINTER);
}

TEST_F(Data, NullKeysAreRefused) {
  EXPECT_EQ(data_->PutStr(nullptr, L"v"), ZY_E_POINTER);
  const wchar_t* value = nullptr;
  EXPECT_EQ(read_->GetStr(nullptr, &value), ZY_E_POINTER);
  CZyStringW text(L"x");
  EXPECT_EQ(Util::Data::GetZyDataStr(read_.get(), nullptr, text), 0);
}

}  // namespace
