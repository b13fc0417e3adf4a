// The module's performance, side by side in one run:
//  - xnTesselInit on generated configuration files against three floors:
//    the platform's own parser (libxml2's push parser) and expat, each
//    reading the same bytes with no work per element, and pugixml parsing
//    them and walking the tree;
//  - `tessel check`'s linter on the same files as xnTesselInit, up to a
//    million items (the goal: at most three times the module's load), and
//    the whole command on files where every item draws a warning, written
//    to an unbuffered stream as standard error is, and on files malformed
//    at their end;
//  - the XML library on documents of many namespace prefixes and names,
//    beside the same shape in plain names, and on elements of 256
//    attributes, the most an element may hold;
//  - xnAppSearch (a context naming one group) and xnAppSearchByAction (one
//    and five action names, no app key) over registries of growing size,
//    each beside its floor: the same calls with a bump arena for an
//    allocator (bump_arena.h), the result destroyed after each call or kept
//    and cleared;
//  - reading one item of a result list of growing length through
//    xnGetAppInfo, which takes the list by value, beside
//    tessel::ReadAppItemInfo (tessel/app_item.h), which reads it in place.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "bump_arena.h"
#include "check/config_check.h"
#include "cli/check_command.h"
#include "generated_config.h"
#include "host_system/module_library.h"
#include "nimbo/vrk_xml.h"
#include "nimbo/zy_convert.h"
#include "nimbo/zy_fs.h"
#include "nimbo_control/control.h"
#include "tessel/app_item.h"
#include "tessel/tessel.h"

namespace tessel::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {100, 10'000, 100'000};
// The linter beside the loader.
constexpr int kCheckSizes[] = {10'000, 100'000, 1'000'000};

// A fresh module state: the library loaded for the object's life; null when
// it cannot be loaded.
std::unique_ptr<cli::ModuleLibrary> LoadModule() {
  try {
    return std::make_unique<cli::ModuleLibrary>(TESSEL_MODULE_PATH,
                                                cli::ModuleLibrary::Unload::kOnDestruction);
  } catch (const cli::ModuleLoadError&) {
    return nullptr;
  }
}

// Makes the module state without touching the registry.
void MakeState(const cli::ModuleExports& xn) {
  xn.query_app_meta_list(nullptr, nullptr, 0, nullptr);
}

bool ModuleIsLoaded() {
  return cli::ModuleLibrary::IsLoaded(TESSEL_MODULE_PATH);
}

fs::path ConfigFolder(int items) {
  return GeneratedConfigFolder(items);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- Loading the configuration ----------------------------------------

void BM_TesselInit(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  nimbo::control::Reset();
  nimbo::control::SetAliasFolder("platformmisc:", ConfigFolder(items).string());
  for (auto _ : state) {
    state.PauseTiming();
    auto module = LoadModule();
    if (module == nullptr) {
      state.SkipWithError("cannot load the module");
      break;
    }
    MakeState(module->Exports());
    state.ResumeTiming();
    module->Exports().tessel_init();
    state.PauseTiming();
    module.reset();  // unloading frees the registry, outside the timing
    if (ModuleIsLoaded()) {
      state.SkipWithError("the module stayed loaded; its state would carry over");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["bytes"] =
      static_cast<double>(fs::file_size(ConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml"));
}

// The floor of the platform's own parser: libxml2's push parser checks the
// same bytes, given in 1 MiB parts as the platform gives them, with no
// handler, so no work per element.
void BM_Libxml2Floor(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  std::string bytes = ReadAll(ConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml");
  constexpr std::size_t kPart = std::size_t{1} << 20;
  for (auto _ : state) {
    xmlSAXHandler handler{};
    handler.initialized = 1;
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE);
    for (std::size_t at = 0; at < bytes.size(); at += kPart) {
      const std::size_t part = std::min(kPart, bytes.size() - at);
      xmlParseChunk(context, bytes.data() + at, static_cast<int>(part), at + part == bytes.size());
    }
    const bool well_formed = context->wellFormed != 0;
    xmlFreeParserCtxt(context);
    if (!well_formed) return state.SkipWithError("libxml2 calls the file malformed");
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// The floor of a second conforming parser, expat, which checks the same
// bytes with no handler. The loader's goal is at most 1.5 times this.
void BM_ExpatFloor(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  std::string bytes = ReadAll(ConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml");
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    const XML_Status status =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK) return state.SkipWithError("expat calls the file malformed");
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// A fast parser that does not check every well-formedness rule: parse the
// bytes with pugixml and visit every element name and attribute that the
// loader reads.
void BM_PugixmlFloor(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  std::string bytes = ReadAll(ConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml");
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    size_t seen = 0;
    for (pugi::xml_node group : document.document_element().children()) {
      if (group.type() != pugi::node_element) continue;
      seen += std::strlen(group.name());
      for (pugi::xml_node key : group.children()) {
        if (key.type() != pugi::node_element) continue;
        seen += std::strlen(key.name());
        for (pugi::xml_node item : key.children()) {
          if (item.type() != pugi::node_element) continue;
          for (pugi::xml_node part : item.children()) {
            if (part.type() != pugi::node_element) continue;
            if (std::strcmp(part.name(), "App") == 0) {
              for (const char* attr : {"id", "des", "name", "view", "disptype"})
                seen += std::strlen(part.attribute(attr).value());
            } else {
              for (pugi::xml_node name : part.children())
                if (name.type() == pugi::node_element) seen += std::strlen(name.name());
            }
          }
        }
      }
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// The same walk through the platform's file and XML libraries, with every
// handle freed as the loader frees them: what any loader on this platform
// pays before it files a single entry.
void BM_PlatformXmlWalk(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  nimbo::control::Reset();
  nimbo::control::SetAliasFolder("platformmisc:", ConfigFolder(items).string());
  CZyStringW path = Util::Convert::Utf8ToWS("platformmisc:NimboApp\\MetaAppConfig.xml", -1);
  for (auto _ : state) {
    IZyFile* file = nullptr;
    FS::CreateFileW(path, ZY_FILE_OPEN_READ, &file);
    if (file == nullptr) return state.SkipWithError("no configuration file");
    IZyBuffer* buffer = nullptr;
    file->ReadAll(&buffer);
    file->Close();
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (buffer != nullptr) {
      buffer->GetBuffer(&bytes);
      buffer->GetLength(&length);
    }
    HVRKXMLPARSER parser = vrkCreateXMLParser();
    vrkParserXMLBuffer(parser, bytes, length, VRK_XML_UTF8);
    HVRKXMLTAG top = vrkGetParserXML(parser, VRK_XML_OWNED);
    size_t seen = 0;
    auto sub = [](HVRKXMLTAG tag, int i) { return vrkGetXMLTagSubTag(tag, i, VRK_XML_BORROWED); };
    for (int g = 0, gn = vrkGetXMLTagSubTagCount(top); g < gn; ++g) {
      HVRKXMLTAG group = sub(top, g);
      seen += std::strlen(vrkGetXMLTagName(group));
      for (int k = 0, kn = vrkGetXMLTagSubTagCount(group); k < kn; ++k) {
        HVRKXMLTAG key = sub(group, k);
        seen += std::strlen(vrkGetXMLTagName(key));
        for (int i = 0, in = vrkGetXMLTagSubTagCount(key); i < in; ++i) {
          HVRKXMLTAG item = sub(key, i);
          for (int p = 0, pn = vrkGetXMLTagSubTagCount(item); p < pn; ++p) {
            HVRKXMLTAG part = sub(item, p);
            if (std::strcmp(vrkGetXMLTagName(part), "App") == 0) {
              for (const char* attr : {"id", "des", "name", "view", "disptype"}) {
                const char* value = vrkGetXMLTagAttr(part, attr);
                seen += value ? std::strlen(value) : 0;
              }
            } else {
              for (int n = 0, nn = vrkGetXMLTagSubTagCount(part); n < nn; ++n)
                seen += std::strlen(vrkGetXMLTagName(sub(part, n)));
            }
          }
        }
      }
    }
    vrkDeleteXMLTag(top);
    vrkDeleteXMLParser(parser);
    if (buffer != nullptr) buffer->Release();
    file->Release();
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// The platform's load status after the file was read and parsed once, as
// the loader does: what the platform noted then, the same for any size of
// file. Beside BM_TesselInit, the cost a host adds by asking.
void BM_ConfigLoadStatus(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  nimbo::control::Reset();
  nimbo::control::SetAliasFolder("platformmisc:", ConfigFolder(items).string());
  CZyStringW path = Util::Convert::Utf8ToWS(nimbo::control::kConfigAliasPath, -1);
  IZyFile* file = nullptr;
  FS::CreateFileW(path, ZY_FILE_OPEN_READ, &file);
  if (file == nullptr) return state.SkipWithError("no configuration file");
  IZyBuffer* buffer = nullptr;
  file->ReadAll(&buffer);
  file->Release();
  if (buffer == nullptr) return state.SkipWithError("the configuration file was not read");
  const std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
  buffer->GetBuffer(&bytes);
  buffer->GetLength(&length);
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  vrkParserXMLBuffer(parser, bytes, length, VRK_XML_UTF8);
  vrkDeleteXMLParser(parser);
  buffer->Release();
  for (auto _ : state) {
    const nimbo::control::ConfigLoadStatus status = nimbo::control::ConfigLoad();
    if (status.items != static_cast<std::size_t>(items)) {
      return state.SkipWithError("the status counts other items");
    }
    benchmark::DoNotOptimize(status.items);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// What `tessel check FILE` does with the same file: read it and lint it.
void BM_CheckConfig(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  const fs::path file = ConfigFolder(items) / "NimboApp" / "MetaAppConfig.xml";
  std::size_t diagnostics = 0;
  for (auto _ : state) {
    cli::ConfigCheck check = cli::CheckMetaAppConfig(ReadAll(file), cli::CheckedItems::kCounted);
    if (check.item_count != static_cast<std::size_t>(items)) {
      return state.SkipWithError("the linter read other items than were generated");
    }
    diagnostics = check.diagnostics.size();
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["diagnostics"] = static_cast<double>(diagnostics);
}

// `tessel check FILE` on a file whose every item draws a warning (an id
// that is not a whole number), its diagnostics written to the null device
// through a stream without a buffer, as standard error has none.
void BM_CheckCommandWarnings(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string generated = MakeConfigXml(items);
  std::string xml;
  xml.reserve(generated.size() + static_cast<std::size_t>(items));
  constexpr std::string_view kAfterId = "\" name=\"App";
  for (std::size_t from = 0;;) {
    const std::size_t at = generated.find(kAfterId, from);
    xml.append(generated, from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    xml += 'x';
    from = at;
    xml.append(kAfterId);
    from += kAfterId.size();
  }
  std::ofstream null_device;
  null_device.rdbuf()->pubsetbuf(nullptr, 0);
  null_device.open("/dev/null", std::ios::binary);
  cli::CheckOptions options;
  options.files = {"generated.xml"};
  const auto read = [&](const std::string&) { return xml; };
  for (auto _ : state) {
    std::ostringstream out;
    if (cli::RunCheckCommand(options, {}, read, cli::OutputStyle{}, out, null_device) != 0) {
      return state.SkipWithError("the warnings failed the check");
    }
  }
  if (!null_device) return state.SkipWithError("cannot write to the null device");
  state.SetItemsProcessed(state.iterations() * items);
}

// `tessel check` on a file with a bare '&' in its last item: the parser
// reads it all, then the scan for the offending character does.
void BM_CheckMalformedAtTheEnd(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  std::string xml = MakeConfigXml(items);
  const std::size_t view = xml.rfind("view=\"main\"");
  xml.replace(view, 11, "view=\"a&b\"");
  for (auto _ : state) {
    cli::ConfigCheck check = cli::CheckMetaAppConfig(xml);
    if (check.well_formed || check.diagnostics.front().hint.empty()) {
      return state.SkipWithError("the bare '&' was not found");
    }
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// ---- Searching --------------------------------------------------------

// One module for all search benchmarks; its registry holds the first n
// generated apps. Sizes run in ascending order, so growing it gives exactly
// the registry that registering n apps afresh would give.
cli::ModuleLibrary* g_search_module = nullptr;
int g_registered = 0;

bool RegistryOfSize(int n) {
  if (g_search_module == nullptr) {
    nimbo::control::Reset();
    g_search_module = LoadModule().release();
    if (g_search_module == nullptr) return false;
  }
  if (g_registered > n) return false;
  for (; g_registered < n; ++g_registered) {
    AppRegisterInfo info;
    std::memset(&info, 0, sizeof info);
    std::string group = GroupOf(g_registered);
    std::string key = AppKeyOf(g_registered);
    std::strncpy(info.group, group.c_str(), sizeof info.group - 1);
    std::strncpy(info.appKey, key.c_str(), sizeof info.appKey - 1);
    std::snprintf(info.des, sizeof info.des, "Generated app number %d", g_registered);
    auto names = MetaNamesOf(g_registered);
    for (size_t i = 0; i < names.size(); ++i)
      std::strncpy(info.actions[i], names[i].c_str(), sizeof info.actions[i] - 1);
    info.actionCount = static_cast<uint32_t>(names.size());
    g_search_module->Exports().app_register(&info);
  }
  return true;
}

void BM_AppSearchOneGroup(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  if (!RegistryOfSize(n)) return state.SkipWithError("registry out of order");
  DataValue query;
  DataValue& context = query.member("Context");
  context.member("Type") = "Group3";
  context.member("Value").member("Text") = "Hello from the benchmark";
  context.member("Value").member("Url") = "https://example.org/";
  int64_t items = 0;
  for (auto _ : state) {
    DataValue result;
    benchmark::DoNotOptimize(g_search_module->Exports().app_search(query, &result));
    items += result.size();
  }
  state.counters["items/call"] =
      static_cast<double>(items) / static_cast<double>(state.iterations());
}

void SearchByAction(benchmark::State& state, std::initializer_list<const char*> actions) {
  int n = static_cast<int>(state.range(0));
  if (!RegistryOfSize(n)) return state.SkipWithError("registry out of order");
  DataValue query;
  for (const char* action : actions) query.member(action) = "payload";
  int64_t items = 0;
  for (auto _ : state) {
    DataValue result;
    benchmark::DoNotOptimize(
        g_search_module->Exports().app_search_by_action(nullptr, query, &result));
    items += result.size();
  }
  state.counters["items/call"] =
      static_cast<double>(items) / static_cast<double>(state.iterations());
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AppSearchByActionOne(benchmark::State& state) {
  SearchByAction(state, {"OpenUrl"});
}

// The searches of BM_AppSearchByActionOne and BM_AppSearchByActionFive as a
// host runs them, each call followed by the same call with every allocation
// carved from a bump arena and never freed (the result list is destroyed
// all the same): the cost of the items with the allocator taken out.
// `Loop::kDestroy` destroys the result after each call; `Loop::kReuse`
// keeps one result and clears it after each call, so that its list keeps
// its storage. ns_per_item and floor_ns_per_item, and over_floor, their
// ratio, come from the same iterations, so that the machine's drift
// cancels out.
enum class Loop { kDestroy, kReuse };

void SearchOverArena(benchmark::State& state, std::initializer_list<const char*> actions,
                     Loop loop) {
  using Clock = std::chrono::steady_clock;
  int n = static_cast<int>(state.range(0));
  if (!RegistryOfSize(n)) return state.SkipWithError("registry out of order");
  DataValue query;
  for (const char* action : actions) query.member(action) = "payload";
  const auto& xn = g_search_module->Exports();
  int64_t items = 0;
  Clock::duration plain{};
  Clock::duration floor{};
  DataValue reused;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    if (loop == Loop::kReuse) {
      benchmark::DoNotOptimize(xn.app_search_by_action(nullptr, query, &reused));
      items += reused.size();
      reused.clear();
    } else {
      DataValue result;
      benchmark::DoNotOptimize(xn.app_search_by_action(nullptr, query, &result));
      items += result.size();
    }
    Clock::time_point middle = Clock::now();
    {
      ArenaScope arena;
      DataValue result;
      benchmark::DoNotOptimize(xn.app_search_by_action(nullptr, query, &result));
    }
    Clock::time_point end = Clock::now();
    plain += middle - start;
    floor += end - middle;
  }
  auto ns_per_item = [items](Clock::duration d) {
    return items == 0
               ? 0.0
               : std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(items);
  };
  state.counters["ns_per_item"] = ns_per_item(plain);
  state.counters["floor_ns_per_item"] = ns_per_item(floor);
  state.counters["over_floor"] = ns_per_item(plain) / ns_per_item(floor);
}

void BM_AppSearchByActionOneOverArena(benchmark::State& state) {
  SearchOverArena(state, {"OpenUrl"}, Loop::kDestroy);
}
void BM_AppSearchByActionOneReusedOverArena(benchmark::State& state) {
  SearchOverArena(state, {"OpenUrl"}, Loop::kReuse);
}
void BM_AppSearchByActionFiveOverArena(benchmark::State& state) {
  SearchOverArena(state, {"Text", "Url", "File", "Image", "Selection"}, Loop::kDestroy);
}
void BM_AppSearchByActionFiveReusedOverArena(benchmark::State& state) {
  SearchOverArena(state, {"Text", "Url", "File", "Image", "Selection"}, Loop::kReuse);
}
void BM_AppSearchByActionFive(benchmark::State& state) {
  SearchByAction(state, {"Text", "Url", "File", "Image", "Selection"});
}

// `n` elements, each named with a namespace prefix and holding a prefixed
// and a plain attribute, in groups of 100 whose element declares the group's
// prefixes; or, without `prefixed`, the same shape in plain names. The pair
// shows what checking the names costs as their number grows.
std::string NamesDocument(int n, bool prefixed) {
  constexpr int kGroup = 100;
  std::string text = "<C>\n";
  for (int first = 0; first < n; first += kGroup) {
    const int last = std::min(n, first + kGroup);
    text += "<g";
    for (int i = first; i < last; ++i) {
      text +=
          (prefixed ? " xmlns:p" : " d") + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    }
    text += ">\n";
    for (int i = first; i < last; ++i) {
      const std::string name = (prefixed ? "p" : "q") + std::to_string(i);
      text += "<" + name + (prefixed ? ":e " : "e ") + name + (prefixed ? ":a" : "a") +
              "=\"1\" b=\"2\"/>\n";
    }
    text += "</g>\n";
  }
  return text + "</C>";
}

void ParseNames(benchmark::State& state, bool prefixed) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = NamesDocument(n, prefixed);
  for (auto _ : state) {
    HVRKXMLPARSER parser = vrkCreateXMLParser();
    const int parsed = vrkParserXMLBuffer(parser, text.data(),
                                          static_cast<std::uint32_t>(text.size()), VRK_XML_UTF8);
    vrkDeleteXMLParser(parser);
    if (parsed == 0) return state.SkipWithError("the document was refused");
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// `n` elements of as many attributes as an element may hold (256): the
// parser's search for an attribute given twice grows with the square of an
// element's attributes, the bound keeps it to a constant per attribute.
void BM_XmlAttributesAtTheBound(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int kAttributes = 256;
  std::string tag = "<e";
  for (int i = 0; i < kAttributes; ++i) tag += " a" + std::to_string(i) + "=\"1\"";
  tag += "/>\n";
  std::string text = "<C>\n";
  for (int i = 0; i < n; ++i) text += tag;
  text += "</C>";
  for (auto _ : state) {
    HVRKXMLPARSER parser = vrkCreateXMLParser();
    const int parsed = vrkParserXMLBuffer(parser, text.data(),
                                          static_cast<std::uint32_t>(text.size()), VRK_XML_UTF8);
    vrkDeleteXMLParser(parser);
    if (parsed == 0) return state.SkipWithError("the document was refused");
  }
  state.counters["ns_per_attribute"] = benchmark::Counter(
      static_cast<double>(n) * kAttributes * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A result list of `n` items as the searches make them.
DataValue ResultListOf(int n) {
  DataValue list;
  for (int i = 0; i < n; ++i) {
    list.append(DataValue::table({{kKeyAppDes, "Generated app"},
                                  {kKeyAppHandler, 0},
                                  {kKeyAppID, i},
                                  {kKeyAppName, "app" + std::to_string(i)},
                                  {kKeyAppType, 1},
                                  {kKeyAppView, "main"},
                                  {kKeyData, DataValue::table({{"OpenUrl", "payload"}})}}));
  }
  return list;
}

void BM_GetAppInfoOneItem(benchmark::State& state) {
  if (g_search_module == nullptr && !RegistryOfSize(0)) return state.SkipWithError("no module");
  const auto n = static_cast<int>(state.range(0));
  const DataValue list = ResultListOf(n);
  int32_t id = 0;
  int32_t type = 0;
  std::string des, name, view;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        g_search_module->Exports().get_app_info(list, n / 2, &id, &des, &name, &view, &type));
  }
}

void BM_ReadAppItemInfoOneItem(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const DataValue list = ResultListOf(n);
  AppItemInfo info;
  for (auto _ : state) benchmark::DoNotOptimize(ReadAppItemInfo(list, n / 2, info));
}

void BM_XmlPrefixedNames(benchmark::State& state) {
  ParseNames(state, true);
}
void BM_XmlPlainNames(benchmark::State& state) {
  ParseNames(state, false);
}

void Register() {
  for (int n : {1'000, 10'000, 100'000}) {
    benchmark::RegisterBenchmark("BM_XmlPrefixedNames", BM_XmlPrefixedNames)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_XmlPlainNames", BM_XmlPlainNames)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  for (int n : {100, 1'000, 10'000}) {
    benchmark::RegisterBenchmark("BM_XmlAttributesAtTheBound", BM_XmlAttributesAtTheBound)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  for (int n : kSizes) {
    benchmark::RegisterBenchmark("BM_TesselInit", BM_TesselInit)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Libxml2Floor", BM_Libxml2Floor)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ExpatFloor", BM_ExpatFloor)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PugixmlFloor", BM_PugixmlFloor)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PlatformXmlWalk", BM_PlatformXmlWalk)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  // x10 steps, and the walk at the size kSizes leaves out, to compare with.
  benchmark::RegisterBenchmark("BM_PlatformXmlWalk", BM_PlatformXmlWalk)
      ->Arg(1'000)
      ->Unit(benchmark::kMicrosecond);
  for (int n : kCheckSizes) {
    benchmark::RegisterBenchmark("BM_ConfigLoadStatus", BM_ConfigLoadStatus)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  for (int n : kCheckSizes) {
    if (n > kSizes[std::size(kSizes) - 1]) {
      benchmark::RegisterBenchmark("BM_TesselInit", BM_TesselInit)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("BM_Libxml2Floor", BM_Libxml2Floor)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("BM_ExpatFloor", BM_ExpatFloor)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_CheckConfig", BM_CheckConfig)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CheckCommandWarnings", BM_CheckCommandWarnings)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CheckMalformedAtTheEnd", BM_CheckMalformedAtTheEnd)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
  }
  for (int n : kSizes) {
    benchmark::RegisterBenchmark("BM_AppSearchOneGroup", BM_AppSearchOneGroup)->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionOne", BM_AppSearchByActionOne)->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionOneOverArena",
                                 BM_AppSearchByActionOneOverArena)
        ->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionOneReusedOverArena",
                                 BM_AppSearchByActionOneReusedOverArena)
        ->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionFive", BM_AppSearchByActionFive)->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionFiveOverArena",
                                 BM_AppSearchByActionFiveOverArena)
        ->Arg(n);
    benchmark::RegisterBenchmark("BM_AppSearchByActionFiveReusedOverArena",
                                 BM_AppSearchByActionFiveReusedOverArena)
        ->Arg(n);
  }
  for (int n : {1'000, 10'000, 100'000}) {
    benchmark::RegisterBenchmark("BM_GetAppInfoOneItem", BM_GetAppInfoOneItem)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ReadAppItemInfoOneItem", BM_ReadAppItemInfoOneItem)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace tessel::bench

int main(int argc, char** argv) {
  tessel::bench::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete tessel::bench::g_search_module;
  return 0;
}
