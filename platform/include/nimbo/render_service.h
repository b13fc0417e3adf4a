// The client's render service (zyrender).

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_RENDER_SERVICE_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_RENDER_SERVICE_H_

#include "nimbo/export.h"

// Hands the service its configuration text, a zero-ended wide string (null
// reads as empty); it replaces the one before. The text may carry a proxy
// password: the service keeps it for its own use and never writes it out.
// Answers 0.
ZYRENDER_API int SetServerAppConfig(const wchar_t* config);

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_RENDER_SERVICE_H_
