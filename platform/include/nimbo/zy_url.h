// The platform's URL library (zyurl).

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_URL_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_URL_H_

#include "nimbo/export.h"
#include "nimbo/zy_fmt_string.h"
#include "nimbo/zy_string.h"

// How much the messenger may change an address before it opens it. The
// platform opens every address as it stands and passes the level on to
// whoever shows it.
enum URLMODIFYLEVEL : int {
  URLMODIFYLEVEL_NONE = 0,     // a plain address
  URLMODIFYLEVEL_SIGNED = 11,  // an address that already carries the signing properties
};

namespace Util::URL {

// Sets on the formatter the signing properties that the platform is
// configured with, in configured order. There are none built in; with none
// configured the formatter is left as it is. The names that the default
// "NavigateUrlPt2Nimbo" template uses are "uid", "ts" and "sig".
ZYURL_API void GetSignFmt(CFmtString& formatter);

// Opens the address inside the messenger. `target` names where (empty: the
// messenger's own browser window).
ZYURL_API void OpenUrlInIM(const CZyStringW& url, URLMODIFYLEVEL level, const CZyStringW& target);

}  // namespace Util::URL

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_URL_H_
