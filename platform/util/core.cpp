/*
 * Gives callers a platform core and, through it, the two proxy services. QueryService reads the
 * current proxy configuration and builds a new service object around a copy of the part it needs,
 * so the objects share no state with each other or with the configuration. The settings service in
 * turn builds a new data object for each successful GetProxySetting call. Callers own what they
 * receive and give it back with Release.
 */
#include "nimbo/zy_core.h"

#include <utility>

#include "nimbo/zy_proxy_service.h"
#include "util/data_object.h"
#include "util/proxy_config.h"
#include "util/ref_counted.h"

namespace nimbo::internal {
namespace {

// Each service object answers with the settings of the moment it was found.

class ProxyTypeService final : public RefCounted<ProxyTypeService, IZyProxyTypeService> {
 public:
  explicit ProxyTypeService(std::uint8_t type) : type_(type) {}

  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    // The service identifier doubles as the identifier of the service's interface.
    if (iid == IID_IZyUnknown || iid == SID_ZyProxyTypeService) {
      return Give<IZyProxyTypeService>(this, out);
    }
    return ZY_E_NOINTERFACE;
  }

  ZyResult GetProxyType(std::uint8_t* type, void* /*reserved1*/, void* /*reserved2*/) override {
    if (type == nullptr) return ZY_E_POINTER;
    *type = type_;
    return ZY_OK;
  }

 private:
  const std::uint8_t type_;
};

class ProxySettingService final : public RefCounted<ProxySettingService, IZyProxySettingService> {
 public:
  // Taken by value and moved, so the object owns its settings and needs no lock to read them.
  explicit ProxySettingService(control::ProxySettingService config) : config_(std::move(config)) {}

  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    if (iid == IID_IZyUnknown || iid == SID_ZyProxySettingService) {
      return Give<IZyProxySettingService>(this, out);
    }
    return ZY_E_NOINTERFACE;
  }

  ZyResult GetProxySetting(std::uint8_t mode, IZyDataRead** settings) override {
    if (settings == nullptr) return ZY_E_POINTER;
    const auto found = config_.settings_by_mode.find(mode);
    // Returns before anything is created, leaving *settings as it was.
    if (found == config_.settings_by_mode.end()) return ZY_E_NOTFOUND;
    IZyData* data = NewDataObject();
    StoreProxySettings(*data, found->second, /*with_credentials=*/true);
    // The caller's reference comes from QueryInterface. Release then drops the one from creation,
    // which leaves the caller as sole owner, or frees the object if the query failed.
    const ZyResult result =
        data->QueryInterface(IID_IZyDataRead, reinterpret_cast<void**>(settings));
    data->Release();
    return result;
  }

  // The mode isn't checked against the stored settings: it can be 5 while GetProxySetting(5)
  // answers ZY_E_NOTFOUND.
  ZyResult GetProxyMode(std::uint8_t* mode) override {
    if (mode == nullptr) return ZY_E_POINTER;
    *mode = config_.mode;
    return ZY_OK;
  }

 private:
  const control::ProxySettingService config_;
};

class Core final : public RefCounted<Core, IZyCore> {
 public:
  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    if (iid == IID_IZyUnknown || iid == IID_IZyCore) return Give<IZyCore>(this, out);
    return ZY_E_NOINTERFACE;
  }

  ZyResult QueryService(const ZyGuid& service_id, void** service) override {
    if (service == nullptr) return ZY_E_POINTER;
    // One copy serves both the tests and the construction below, so a change made by another
    // thread can't fall between them, and its settings can be moved out.
    ProxyConfig config = CurrentProxyConfig();
    // The cast to the interface comes before the conversion to void*, because the caller reads the
    // pointer back as that interface.
    if (service_id == SID_ZyProxyTypeService && config.type_service) {
      *service = static_cast<IZyProxyTypeService*>(new ProxyTypeService(*config.type_service));
      return ZY_OK;
    }
    if (service_id == SID_ZyProxySettingService && config.setting_service) {
      *service = static_cast<IZyProxySettingService*>(
          new ProxySettingService(std::move(*config.setting_service)));
      return ZY_OK;
    }
    // Covers unknown identifiers and services that aren't configured alike; *service is left
    // untouched.
    return ZY_E_NOTFOUND;
  }
};

}  // namespace
}  // namespace nimbo::internal

namespace Util::Core {

// Each call creates a separate core. Cores hold no settings, so they all find the same services.
ZyResult GetPlatformCore(IZyCore** core) {
  if (core == nullptr) return ZY_E_POINTER;
  *core = new nimbo::internal::Core();
  return ZY_OK;
}

}  // namespace Util::Core
