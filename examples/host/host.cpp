// An example host: embeds the Tessel module the way the messaging client
// does, with the platform's control interface playing the client's side.
// It builds against an installed Tessel only (CMakeLists.txt beside this
// file), and docs/embedding.md quotes it between the "guide:" marks.
//
//   example_host PLATFORM_DIR DATA_DIR
//
// PLATFORM_DIR holds NimboApp/MetaAppConfig.xml (platform/ beside this file
// is one); DATA_DIR is where the render service's storage folder is made.
// Exit status 0 when every step did what it should, 1 when one did not, 2
// for bad arguments.

#include <nimbo_control/control.h>
#include <tessel/app_item.h>
#include <tessel/json.h>
#include <tessel/tessel.h>
#include <tessel/version.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "example_host: %s\n", what);
    ++g_failures;
  }
}

// guide: handler
// The code handler of the app this host registers. It runs on the thread
// that called xnAppRequest, with no module lock held, and gets its own copy
// of the request's "Data".
bool TESSEL_CALL RemindHandler(uint32_t cookie, tessel::DataValue data) {
  std::printf("handler: cookie %u, remind of \"%s\"\n", cookie,
              data.member("Text").asString().c_str());
  return true;
}
// guide: end

// guide: callback
// Where requests for apps without a code handler arrive: the host opens the
// app's package. The texts are valid only during the call.
void TESSEL_CALL OnAppRequest(int32_t served, uint32_t cookie, int32_t app_id,
                              const char* package_path, const char* view, int32_t app_type,
                              tessel::DataValue data) {
  if (served == 0) {
    std::printf("callback: cookie %u, request rejected\n", cookie);
    return;
  }
  std::printf("callback: cookie %u, app %d (type %d) %s view \"%s\", text \"%s\"\n", cookie, app_id,
              app_type, package_path, view, data.member("Text").asString().c_str());
}
// guide: end

// guide: config-check
// True when xnTesselInit found the configuration file, read it and parsed
// it; xnTesselInit itself answers true whatever it found.
bool ConfigurationLoaded() {
  using nimbo::control::ConfigLoadOutcome;
  const nimbo::control::ConfigLoadStatus load = nimbo::control::ConfigLoad();
  switch (load.outcome) {
    case ConfigLoadOutcome::kLoaded:
      std::printf("configuration: %s loaded (items: %lu)\n", load.resolved_path.c_str(),
                  static_cast<unsigned long>(load.items));
      return true;
    case ConfigLoadOutcome::kMalformed:
      std::printf("configuration: %s, line %lu, column %lu: %s\n", load.resolved_path.c_str(),
                  static_cast<unsigned long>(load.line), static_cast<unsigned long>(load.column),
                  load.message.c_str());
      return false;
    case ConfigLoadOutcome::kNotRegularFile:
      std::printf("configuration: %s is not a regular file\n", load.resolved_path.c_str());
      return false;
    case ConfigLoadOutcome::kUnreadable:
      std::printf("configuration: %s cannot be read\n", load.resolved_path.c_str());
      return false;
    default:  // not found (or nothing opened it)
      std::printf("configuration: none at %s\n", load.alias_path.c_str());
      return false;
  }
}
// guide: end

void RegisterReminder() {
  // guide: register
  // The registration block: fixed-size, zero-ended texts (1288 bytes on
  // 32-bit Windows, 1296 with 64-bit pointers).
  tessel::AppRegisterInfo info{};  // every byte zero
  std::snprintf(info.group, sizeof info.group, "%s", "Notes");
  std::snprintf(info.appKey, sizeof info.appKey, "%s", "Reminder");
  std::snprintf(info.des, sizeof info.des, "%s", "Remind me of a text");
  info.handler = &RemindHandler;
  std::snprintf(info.actions[0], sizeof info.actions[0], "%s", "Text");
  info.actionCount = 1;
  xnAppRegister(&info);  // always true; the app gets type 3
  // guide: end
}

tessel::DataValue TextQuery(const std::string& text) {
  // guide: query
  // {"Context": {"Type": "Notes", "Value": {"Text": ...}}}: which apps of
  // group "Notes" take a text?
  using tessel::DataValue;
  DataValue query = DataValue::table(
      {{"Context", DataValue::table({{"Type", "Notes"},  // a group, or "Group.AppKey"
                                     {"Value", DataValue::table({{"Text", text}})}})}});
  // guide: end
  return query;
}

void SearchAndDispatch() {
  tessel::DataValue query = TextQuery("buy milk");
  // guide: search
  tessel::DataValue result;  // the module appends one item per app
  const bool found = xnAppSearch(query, &result);
  std::printf("result: %s\n", tessel::toJson(result).c_str());  // <tessel/json.h>, Tessel::json
  // guide: end
  Expect(found, "the search found nothing");

  // guide: read-items
  // Read in place (<tessel/app_item.h>): xnGetAppInfo would copy the list.
  int32_t i = 0;
  for (const tessel::DataValue& item : result) {
    const tessel::AppItemInfo info = tessel::ReadAppItemInfo(item);
    std::printf("item %d: id %d, type %d, name \"%s\", \"%s\"\n", i++, info.id, info.type,
                info.name.c_str(), info.des.c_str());
  }
  // guide: end
  Expect(result.size() == 2, "the search did not find the configured and the registered app");

  // guide: dispatch
  // Hand each item back: type 3 goes to its code handler, any other type to
  // the callback. The cookie comes back to whoever serves the request.
  uint32_t cookie = 100;
  for (const tessel::DataValue& item : result) {
    const bool served = xnAppRequest(item, cookie++, &OnAppRequest);
    Expect(served, "a request was not served");
  }
  // guide: end
}

void OpenThroughTheBrowserApp() {
  const size_t opened_before = nimbo::control::OpenedUrls().size();
  // guide: open-url
  // The built-in browser app: search by action, then request the item.
  tessel::DataValue open = tessel::DataValue::table({{"OpenUrl", "https://example.org/?q=tessel"}});
  tessel::DataValue items;
  if (xnAppSearchByAction("NimboBrowser", open, &items)) {
    xnAppRequest(*items.element(0), 0, &OnAppRequest);
  }
  // guide: end
  const std::vector<nimbo::control::OpenedUrl> opened = nimbo::control::OpenedUrls();
  Expect(opened.size() == opened_before + 1, "the browser app opened nothing");
}

void SearchOnTwoThreads() {
  // guide: threads
  // Any thread may call the exports; the module has no thread of its own.
  // A DataValue is not shared between threads: each thread builds its own.
  int32_t counts[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&counts, t] {
      tessel::DataValue result;
      xnAppSearch(TextQuery("from thread " + std::to_string(t)), &result);
      counts[t] = xnGetAppListCount(result);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // guide: end
  Expect(counts[0] == 2 && counts[1] == 2, "a thread's search found other apps");
}

int Run(const char* platform_dir, const char* data_dir) {
  std::printf("Tessel %s\n", TESSEL_VERSION_STRING);

  // guide: folders
  // Before the first call of an export: the folders behind the two aliases. The
  // configuration file is PLATFORM_DIR/NimboApp/MetaAppConfig.xml; the
  // render service's storage folder is made under DATA_DIR.
  nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, platform_dir);
  nimbo::control::SetAliasFolder(nimbo::control::kDataAlias, data_dir);
  // The client opens addresses; here they are printed.
  nimbo::control::SetOpenUrlSink(
      [](const nimbo::control::OpenedUrl& url) { std::printf("opened: %s\n", url.url.c_str()); });
  // guide: end

  // guide: load
  xnTesselInit();  // loads the configuration file, once per process
  if (!ConfigurationLoaded()) {
    std::fprintf(stderr, "example_host: no usable configuration under %s\n", platform_dir);
    return 1;
  }
  // guide: end

  RegisterReminder();
  SearchAndDispatch();
  OpenThroughTheBrowserApp();
  SearchOnTwoThreads();

  // guide: render-config
  // What the module told the render service when its state was made: the
  // proxy settings and the storage folder. It may hold a proxy password.
  const std::optional<std::string> config = nimbo::control::LastRenderConfig();
  std::printf("render service: %s\n", config ? config->c_str() : "(nothing)");
  // guide: end
  Expect(config && config->find("NimboApp") != std::string::npos,
         "the render service got no storage folder");

  std::printf("%s\n", g_failures == 0 ? "example_host: ok" : "example_host: FAILED");
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: example_host PLATFORM_DIR DATA_DIR\n");
    return 2;
  }
  // guide: exceptions
  // The exports catch nothing: running out of memory leaves them as
  // std::bad_alloc, a value past its limits as std::length_error, and
  // whatever a handler or callback throws comes out of xnAppRequest. The
  // module stays usable afterwards.
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "example_host: %s\n", e.what());
    return 1;
  }
  // guide: end
}
