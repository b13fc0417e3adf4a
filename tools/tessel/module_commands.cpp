/*
 * Runs one command against the Tessel module and returns its result as JSON text. RunModuleCommand
 * first puts the host's folders, strings and proxy into the simulated platform, then loads the
 * module, initialises it unless configuration is turned off, and registers the given apps; only
 * then does the function for the command call the exports. What the module does in return is read
 * from state outside this code: the platform's record of opened addresses and last render
 * configuration, and the recorder of callback and handler calls. The order of these steps
 * therefore matters.
 */
#include "module_commands.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "call_recorder.h"
#include "config_note.h"
#include "json_object_text.h"
#include "module_library.h"
#include "nimbo_control/control.h"
#include "program_paths.h"
#include "secret_mask.h"
#include "utf8_path.h"

namespace tessel::cli {

namespace control = nimbo::control;

namespace {

// Calls xnTesselInit, and notes on standard error when it found nothing to
// load; the output and the exit status stay as they are. Nothing before it
// opens or parses a file, so what the platform logged is what it did.
void InitWithNote(const ModuleExports& xn, const HostSetup& setup) {
  xn.tesselInit();
  // Read before the registrations and the command run, so that nothing they do is counted as the
  // work of xnTesselInit.
  const InitActivity activity{control::FileActivities(), control::XmlParses()};
  if (auto note = ConfigFileNote(activity, Utf8Of(ConfigFileIn(setup.platformDir)))) {
    std::cerr << *note << '\n';
  }
}

// Runs before the module is loaded, so the aliases are in place when xnTesselInit looks for its
// files. Strings and proxy are set only when given; otherwise the platform keeps what it has.
void SetUpPlatform(const HostSetup& setup) {
  control::SetAliasFolder(control::kPlatformAlias, Utf8Of(setup.platformDir));
  control::SetAliasFolder(control::kDataAlias, Utf8Of(setup.dataDir));
  if (setup.strings) control::SetStringTables(*setup.strings);
  if (setup.proxy) {
    control::SetProxyTypeService(setup.proxy->type);
    control::SetProxySettingService(setup.proxy->settingService);
    control::SetSystemProxy(setup.proxy->system);
  }
}

// Copies at most N - 1 bytes and writes no terminator, so the field must be zeroed beforehand, as
// RegistrationBlock does. In a field of 8 bytes, a text of 10 keeps its first 7, followed by the
// zero.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void Register(const ModuleExports& xn, const std::vector<Registration>& registrations) {
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    AppRegisterInfo info = RegistrationBlock(registrations[i], i);
    xn.appRegister(&info);
  }
}

// The result goes into the outer object through raw(), so "null" here is the JSON null and not a
// string.
std::string CallbackText(const std::optional<CallbackCall>& call, unsigned indent) {
  if (!call) return "null";
  return JsonObjectText(indent, 1)
      .integer("served", call->served)
      .integer("cookie", call->cookie)
      .integer("appId", call->appId)
      .string("packagePath", call->packagePath)
      .string("view", call->view)
      .integer("appType", call->appType)
      .value("data", call->data)
      .text();
}

std::string HandlerText(const std::optional<HandlerCall>& call, unsigned indent) {
  if (!call) return "null";
  return JsonObjectText(indent, 1)
      .integer("handler", static_cast<int64_t>(call->handler))
      .integer("cookie", call->cookie)
      .value("data", call->data)
      .text();
}

// The addresses opened through the URL library after the first `before`.
std::vector<std::string> OpenedSince(std::size_t before) {
  // Counting from `before` works as long as the platform's list only grows between the two reads;
  // with nothing new the result is empty.
  std::vector<std::string> urls;
  std::vector<control::OpenedUrl> opened = control::OpenedUrls();
  for (std::size_t i = before; i < opened.size(); ++i) urls.push_back(opened[i].url);
  return urls;
}

std::string Search(const ModuleExports& xn, const CommandArgs& args) {
  DataValue result;
  // An app key that was not given is passed as a null pointer, which keeps it distinct from an
  // empty one. Meta does the same for its group and key.
  bool found =
      args.command == ModuleCommand::search
          ? xn.appSearch(args.value, &result)
          : xn.appSearchByAction(args.appKey ? args.appKey->c_str() : nullptr, args.value, &result);
  return JsonObjectText(args.indent).boolean("found", found).value("result", result).text();
}

std::string Meta(const ModuleExports& xn, const CommandArgs& args) {
  DataValue result;
  bool ok = xn.queryAppMetaList(args.group ? args.group->c_str() : nullptr,
                                args.appKey ? args.appKey->c_str() : nullptr, args.flags, &result);
  return JsonObjectText(args.indent).boolean("ok", ok).value("result", result).text();
}

std::string Request(const ModuleExports& xn, const CommandArgs& args) {
  // The count and the two discarded results mark the starting point, so that calls and addresses
  // from before the request are not reported as its own.
  std::size_t before = control::OpenedUrls().size();
  TakeCallbackCall();
  TakeHandlerCall();
  bool served = xn.appRequest(args.value, args.cookie, &RecordingCallback);
  std::optional<CallbackCall> callback = TakeCallbackCall();
  std::optional<HandlerCall> handler = TakeHandlerCall();
  return JsonObjectText(args.indent)
      .boolean("served", served)
      .raw("callback", CallbackText(callback, args.indent))
      .raw("handler", HandlerText(handler, args.indent))
      .strings("opened", OpenedSince(before))
      .text();
}

std::string Open(const ModuleExports& xn, const CommandArgs& args) {
  std::size_t before = control::OpenedUrls().size();
  DataValue query;
  query.member("OpenUrl") = DataValue(std::string_view(args.url));
  DataValue result;
  bool found = xn.appSearchByAction("NimboBrowser", query, &result);
  // Only the first hit is requested, with cookie 0; without a hit nothing is. The request's own
  // result is not used: the addresses listed under "opened" show what happened.
  if (const DataValue* first = result.element(0)) {
    xn.appRequest(*first, 0, &RecordingCallback);
  }
  return JsonObjectText(args.indent)
      .boolean("found", found)
      .strings("opened", OpenedSince(before))
      .text();
}

std::string RenderConfig(const ModuleExports& xn, const HostSetup& setup, const CommandArgs& args) {
  // The work before the command has created the module state unless it
  // called no export at all; a request without a callback creates it and
  // does nothing else.
  if (setup.noConfig && setup.registrations.empty()) xn.appRequest(DataValue(), 0, nullptr);
  std::optional<std::string> config = control::LastRenderConfig();
  // The masking comes before the text enters the output, so the proxy password is not printed.
  // Without a configuration the member is null.
  if (config && setup.proxy) config = MaskProxyPassword(*config, setup.proxy->allSettings);
  return JsonObjectText(args.indent).string("config", config).text();
}

}  // namespace

AppRegisterInfo RegistrationBlock(const Registration& r, std::size_t index) {
  // The braces zero the whole block, which ends each text that CopyText puts in and leaves unused
  // action slots empty.
  AppRegisterInfo info{};
  CopyText(info.group, r.group);
  CopyText(info.appKey, r.appKey);
  CopyText(info.des, r.des);
  info.handler = r.handler ? DemoHandler(index) : nullptr;
  for (std::size_t a = 0; a < r.actions.size(); ++a) CopyText(info.actions[a], r.actions[a]);
  info.actionCount = static_cast<uint32_t>(r.actions.size());
  return info;
}

std::string RunModuleCommand(const HostSetup& setup, const CommandArgs& args) {
  SetUpPlatform(setup);
  ModuleLibrary module(setup.modulePath);
  const ModuleExports& xn = module.exports();
  if (!setup.noConfig) InitWithNote(xn, setup);
  Register(xn, setup.registrations);
  switch (args.command) {
    case ModuleCommand::search:
    case ModuleCommand::searchAction:
      return Search(xn, args);
    case ModuleCommand::meta:
      return Meta(xn, args);
    case ModuleCommand::request:
      return Request(xn, args);
    case ModuleCommand::open:
      return Open(xn, args);
    case ModuleCommand::renderConfig:
      return RenderConfig(xn, setup, args);
  }
  // Reached only for a value outside the enumerators, since each case returns.
  return {};
}

}  // namespace tessel::cli
