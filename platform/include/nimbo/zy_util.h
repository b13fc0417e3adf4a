// The platform's utility library (zyutil), all of it.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UTIL_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UTIL_H_

#include "nimbo/zy_bstr.h"
#include "nimbo/zy_convert.h"
#include "nimbo/zy_core.h"
#include "nimbo/zy_data.h"
#include "nimbo/zy_encode.h"
#include "nimbo/zy_file.h"
#include "nimbo/zy_fmt_string.h"
#include "nimbo/zy_fs.h"
#include "nimbo/zy_guid.h"
#include "nimbo/zy_load_string.h"
#include "nimbo/zy_network.h"
#include "nimbo/zy_proxy_service.h"
#include "nimbo/zy_string.h"
#include "nimbo/zy_unknown.h"

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_UTIL_H_
