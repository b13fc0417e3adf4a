#include "cli/module_commands.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "cli/call_recorder.h"
#include "cli/config_note.h"
#include "cli/json_object_text.h"
#include "cli/program_paths.h"
#include "cli/secret_mask.h"
#include "host_system/module_library.h"
#include "host_system/utf8_path.h"
#include "nimbo_control/control.h"

namespace tessel::cli {

namespace control = nimbo::control;

namespace {

// Calls xnTesselInit, and notes on standard error when it found nothing to
// load; the output and the exit status stay as they are. Nothing before it
// opens or parses a file, so what the platform logged is what it did.
void InitWithNote(const ModuleExports& xn, const HostSetup& setup) {
  xn.tessel_init();
  NoteConfigLoad(setup.platform_dir, std::cerr);
}

void SetUpPlatform(const HostSetup& setup) {
  control::SetAliasFolder(control::kPlatformAlias, Utf8Of(setup.platform_dir));
  control::SetAliasFolder(control::kDataAlias, Utf8Of(setup.data_dir));
  if (setup.strings) control::SetStringTables(*setup.strings);
  if (setup.proxy) {
    control::SetProxyTypeService(setup.proxy->type);
    control::SetProxySettingService(setup.proxy->setting_service);
    control::SetSystemProxy(setup.proxy->system);
  }
}

template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void Register(const ModuleExports& xn, const std::vector<Registration>& registrations) {
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    AppRegisterInfo info = RegistrationBlock(registrations[i], i);
    xn.app_register(&info);
  }
}

std::string CallbackText(const std::optional<CallbackCall>& call, unsigned indent) {
  if (!call) return "null";
  return JsonObjectText(indent, 1)
      .Integer("served", call->served)
      .Integer("cookie", call->cookie)
      .Integer("appId", call->app_id)
      .String("packagePath", call->package_path)
      .String("view", call->view)
      .Integer("appType", call->app_type)
      .Value("data", call->data)
      .Text();
}

std::string HandlerText(const std::optional<HandlerCall>& call, unsigned indent) {
  if (!call) return "null";
  return JsonObjectText(indent, 1)
      .Integer("handler", static_cast<int64_t>(call->handler))
      .Integer("cookie", call->cookie)
      .Value("data", call->data)
      .Text();
}

// The addresses opened through the URL library after the first `before`.
std::vector<std::string> OpenedSince(std::size_t before) {
  std::vector<std::string> urls;
  std::vector<control::OpenedUrl> opened = control::OpenedUrls();
  for (std::size_t i = before; i < opened.size(); ++i) urls.push_back(opened[i].url);
  return urls;
}

ModuleAnswer Search(const ModuleExports& xn, const CommandArgs& args) {
  DataValue result;
  bool found = args.command == ModuleCommand::kSearch
                   ? xn.app_search(args.value, &result)
                   : xn.app_search_by_action(args.app_key ? args.app_key->c_str() : nullptr,
                                             args.value, &result);
  return {JsonObjectText(args.indent).Boolean("found", found).Value("result", result).Text(),
          found};
}

std::string Meta(const ModuleExports& xn, const CommandArgs& args) {
  DataValue result;
  bool ok =
      xn.query_app_meta_list(args.group ? args.group->c_str() : nullptr,
                             args.app_key ? args.app_key->c_str() : nullptr, args.flags, &result);
  return JsonObjectText(args.indent).Boolean("ok", ok).Value("result", result).Text();
}

std::string Request(const ModuleExports& xn, const CommandArgs& args) {
  std::size_t before = control::OpenedUrls().size();
  TakeCallbackCall();
  TakeHandlerCall();
  bool served = xn.app_request(args.value, args.cookie, &RecordingCallback);
  std::optional<CallbackCall> callback = TakeCallbackCall();
  std::optional<HandlerCall> handler = TakeHandlerCall();
  return JsonObjectText(args.indent)
      .Boolean("served", served)
      .Raw("callback", CallbackText(callback, args.indent))
      .Raw("handler", HandlerText(handler, args.indent))
      .Strings("opened", OpenedSince(before))
      .Text();
}

ModuleAnswer Open(const ModuleExports& xn, const CommandArgs& args) {
  std::size_t before = control::OpenedUrls().size();
  DataValue query;
  query.member("OpenUrl") = DataValue(std::string_view(args.url));
  DataValue result;
  bool found = xn.app_search_by_action("NimboBrowser", query, &result);
  if (const DataValue* first = result.element(0)) {
    xn.app_request(*first, 0, &RecordingCallback);
  }
  return {JsonObjectText(args.indent)
              .Boolean("found", found)
              .Strings("opened", OpenedSince(before))
              .Text(),
          found};
}

std::string RenderConfig(const ModuleExports& xn, const HostSetup& setup, const CommandArgs& args) {
  // The work before the command has created the module state unless it
  // called no export at all; a request without a callback creates it and
  // does nothing else.
  if (setup.no_config && setup.registrations.empty()) xn.app_request(DataValue(), 0, nullptr);
  std::optional<std::string> config = control::LastRenderConfig();
  if (config && setup.proxy) config = MaskProxyPassword(*config, setup.proxy->all_settings);
  return JsonObjectText(args.indent).String("config", config).Text();
}

}  // namespace

AppRegisterInfo RegistrationBlock(const Registration& r, std::size_t index) {
  AppRegisterInfo info{};
  CopyText(info.group, r.group);
  CopyText(info.appKey, r.app_key);
  CopyText(info.des, r.des);
  info.handler = r.handler ? DemoHandler(index) : nullptr;
  for (std::size_t a = 0; a < r.actions.size(); ++a) CopyText(info.actions[a], r.actions[a]);
  info.actionCount = static_cast<uint32_t>(r.actions.size());
  return info;
}

ModuleAnswer RunModuleCommand(const HostSetup& setup, const CommandArgs& args) {
  SetUpPlatform(setup);
  ModuleLibrary module(setup.module_path);
  const ModuleExports& xn = module.Exports();
  if (!setup.no_config) InitWithNote(xn, setup);
  Register(xn, setup.registrations);
  switch (args.command) {
    case ModuleCommand::kSearch:
    case ModuleCommand::kSearchAction:
      return Search(xn, args);
    case ModuleCommand::kMeta:
      return {Meta(xn, args)};
    case ModuleCommand::kRequest:
      return {Request(xn, args)};
    case ModuleCommand::kOpen:
      return Open(xn, args);
    case ModuleCommand::kRenderConfig:
      return {RenderConfig(xn, setup, args)};
  }
  return {};
}

}  // namespace tessel::cli
