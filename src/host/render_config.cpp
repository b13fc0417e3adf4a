#include "host/render_config.h"

#include "host/zy_ref.h"
#include "nimbo/render_service.h"
#include "nimbo/zy_core.h"
#include "nimbo/zy_fs.h"

namespace tessel::internal {

void BuildRenderServiceConfig() {
  // The folder is made before the proxy settings are read.
  CZyStringW storage = MakeStorageFolder();
  CZyStringW proxy = MakeProxyDescription();
  CZyStringW config;
  config.Format(L"proxy=\"%s\" storage=\"%s\"", proxy.GetString(), storage.GetString());
  SetServerAppConfig(config);
}

CZyStringW MakeStorageFolder() {
  CZyStringW alias_path;
  alias_path.Format(L"%sNimboApp\\", L"GlobalSysMisc:");
  if (!FS::IsDirectoryExist(alias_path)) FS::CreateDirectoryW(alias_path);
  return FS::ConvertToPureFile(alias_path);
}

void LookupHostService(const ZyGuid& service_id, void** service) {
  ZyRef<IZyCore> core;
  Util::Core::GetPlatformCore(core.Out());
  // Without a core `*service` stays null, so callers test their holder before using it.
  if (!core) return;
  core->QueryService(service_id, service);
}

}  // namespace tessel::internal
