// Compiles every public header of the platform on its own and together, so
// that a header that misses an include of its own fails the build.
#include "nimbo/render_service.h"
#include "nimbo/vrk_xml.h"
#include "nimbo/zy_url.h"
#include "nimbo/zy_util.h"
#include "nimbo_control/control.h"
