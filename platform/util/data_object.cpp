/*
 * Keeps one map from text keys to values that are either a wide string or a 16-bit number, and
 * serves it through two interfaces on the same object. A put replaces whatever the key held, its
 * type included, and a get succeeds only for the type stored last.
 */
#include "util/data_object.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "util/ref_counted.h"

namespace nimbo::internal {
namespace {

class DataObject final : public RefCounted<DataObject, IZyData, IZyDataRead> {
 public:
  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    // Identity queries go through the IZyData base each time, so they yield the same pointer
    // whichever interface was asked.
    if (iid == IID_IZyUnknown || iid == IID_IZyData) return Give<IZyData>(this, out);
    if (iid == IID_IZyDataRead) return Give<IZyDataRead>(this, out);
    return ZY_E_NOINTERFACE;
  }

  ZyResult PutStr(const char* key, const wchar_t* value) override {
    if (key == nullptr) return ZY_E_POINTER;
    // A null value is stored as a text too, so GetStr finds the key afterwards.
    values_[key] = std::wstring(value == nullptr ? L"" : value);
    return ZY_OK;
  }

  ZyResult PutWord(const char* key, std::uint16_t value) override {
    if (key == nullptr) return ZY_E_POINTER;
    values_[key] = value;
    return ZY_OK;
  }

  ZyResult GetStr(const char* key, const wchar_t** value) override {
    if (key == nullptr || value == nullptr) return ZY_E_POINTER;
    const auto found = values_.find(key);
    if (found == values_.end()) return ZY_E_NOTFOUND;
    // The caller gets a pointer into the map's own string, good until the key is put again or the
    // object is destroyed.
    const auto* text = std::get_if<std::wstring>(&found->second);
    if (text == nullptr) return ZY_E_NOTFOUND;
    *value = text->c_str();
    return ZY_OK;
  }

  ZyResult GetWord(const char* key, std::uint16_t* value) override {
    if (key == nullptr || value == nullptr) return ZY_E_POINTER;
    const auto found = values_.find(key);
    if (found == values_.end()) return ZY_E_NOTFOUND;
    const auto* number = std::get_if<std::uint16_t>(&found->second);
    // A key of the other type reads like an absent one: after PutStr on a key, GetWord on it gives
    // ZY_E_NOTFOUND.
    if (number == nullptr) return ZY_E_NOTFOUND;
    *value = *number;
    return ZY_OK;
  }

 private:
  std::map<std::string, std::variant<std::wstring, std::uint16_t>, std::less<>> values_;
};

}  // namespace

IZyData* NewDataObject() {
  return new DataObject();
}

}  // namespace nimbo::internal
