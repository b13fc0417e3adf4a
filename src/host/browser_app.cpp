#include "host/browser_app.h"

#include <string>

#include "nimbo/zy_convert.h"
#include "nimbo/zy_encode.h"
#include "nimbo/zy_fmt_string.h"
#include "nimbo/zy_load_string.h"
#include "nimbo/zy_string.h"
#include "nimbo/zy_url.h"

namespace tessel::internal {

bool TESSEL_CALL OpenUrlHandler(uint32_t /*cookie*/, DataValue data) {
  const DataValue* field = data.find(kBrowserAction);
  std::string address = field ? field->asString() : std::string();
  if (address.empty()) return true;

  // Template and signing properties first; the address is encoded and set
  // as "URL" last, just before formatting.
  CZyStringW text = ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform");
  CFmtString formatter;
  Util::URL::GetSignFmt(formatter);
  CZyStringW wide_address = Util::Convert::Utf8ToWS(address.c_str(), -1);
  CZyStringW encoded = Util::Encode::EncodeUrl(wide_address, true, true);
  formatter.PropertyStr(L"URL", encoded);
  text = formatter.DoFormat(text);
  Util::URL::OpenUrlInIM(text, URLMODIFYLEVEL_SIGNED, CZyStringW());
  return true;
}

}  // namespace tessel::internal
