/*
 * Creates data objects and copies texts out of them. A null argument, a failed lookup and a null
 * text all give 0 and leave the output string untouched.
 */
#include "nimbo/zy_data.h"

#include "util/data_object.h"

namespace Util::Data {

ZyResult CreateZyData(IZyData** data) {
  if (data == nullptr) return ZY_E_POINTER;
  *data = nimbo::internal::NewDataObject();
  return ZY_OK;
}

int GetZyDataStr(IZyDataRead* data, const char* key, CZyStringW& value) {
  if (data == nullptr || key == nullptr) return 0;
  const wchar_t* text = nullptr;
  if (!ZySucceeded(data->GetStr(key, &text)) || text == nullptr) return 0;
  value = text;
  return 1;
}

}  // namespace Util::Data
