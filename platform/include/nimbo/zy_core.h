// IZyCore: the platform core, which hands out the platform's services.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CORE_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CORE_H_

#include "nimbo/export.h"
#include "nimbo/zy_unknown.h"

// {989f61d8-340a-4907-b655-8ddb1b7890d7}
inline constexpr ZyGuid IID_IZyCore = {
    0x989f61d8, 0x340a, 0x4907, {0xb6, 0x55, 0x8d, 0xdb, 0x1b, 0x78, 0x90, 0xd7}};

class IZyCore : public IZyUnknown {
 public:
  // Sets *service to a new reference to the service with that identifier.
  // When the platform provides no such service, *service is left as it is
  // and the result is ZY_E_NOTFOUND. Service identifiers are published with
  // the service interfaces (zy_proxy_service.h).
  virtual ZyResult QueryService(const ZyGuid& serviceId, void** service) = 0;

 protected:
  ~IZyCore() = default;
};

namespace Util::Core {

// Sets *core to a new reference to the platform core.
ZYUTIL_API ZyResult GetPlatformCore(IZyCore** core);

}  // namespace Util::Core

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CORE_H_
