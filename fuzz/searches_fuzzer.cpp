// Bytes decoded into a query, a request, the result list's former content and
// two texts, through the three searches and xnAppRequest of a module filled
// from a configuration file and from code. Every answer is held to the
// reference registry; every item found is requested too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_control/control.h"
#include "support/fuzz_platform.h"
#include "support/reference_registry.h"
#include "support/same_value.h"
#include "support/value_decoder.h"
#include "tessel/tessel.h"

namespace {

using tessel::AppRegisterInfo;
using tessel::DataValue;
using tessel::fuzzing::ExpectedDispatch;
using tessel::fuzzing::ReferenceEntry;
using tessel::fuzzing::ReferenceRegistry;

// Holds the answers the module is expected to give. SetUpRegistry files every app here as well as
// in the module, in the same order, because entries under one app key are matched in the order
// they were filed.
ReferenceRegistry g_reference;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "searches fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// ---- What the handlers and the callback saw ---------------------------------

struct Event {
  // True when RecordingCallback made the record, false when one of the two handlers did.
  bool callback = false;
  uint32_t handler = 0;  // which of ours; the built-in is seen by the platform
  uint32_t cookie = 0;
  int32_t served = 0;
  int32_t app_id = 0;
  // Left empty when the callback got a null pointer, so that CheckRequest can tell null from an
  // empty text.
  std::optional<std::string> package_path;
  std::optional<std::string> view;
  int32_t app_type = 0;
  DataValue data;
};

// Calls seen since the last clear. CheckRequest clears the list before a request and reads it
// afterwards, so whatever is in it belongs to that one request.
std::vector<Event> g_events;
// Above zero while a handler or the callback is itself calling the module. It limits such nested
// calls to one level.
thread_local int t_depth = 0;

bool TESSEL_CALL RecordingHandler(uint32_t cookie, DataValue data) {
  Event e;
  e.handler = 1;
  e.cookie = cookie;
  e.data = std::move(data);
  g_events.push_back(std::move(e));
  return true;
}

// Searches again with its own data from inside a request.
bool TESSEL_CALL ReentrantHandler(uint32_t cookie, DataValue data) {
  Event e;
  e.handler = 2;
  e.cookie = cookie;
  // Copied, not moved as in RecordingHandler, because the same data is the query of the nested
  // search below.
  e.data = data;
  g_events.push_back(std::move(e));
  if (t_depth == 0) {
    ++t_depth;
    DataValue found, expected;
    bool ok = xnAppSearchByAction(nullptr, data, &found);
    // The null app key means no filter, so both sides look through every group. The answers must
    // agree even though the module is in the middle of a request.
    Require(ok == g_reference.SearchByAction(nullptr, data, &expected),
            "search inside a handler: result");
    Require(tessel::fuzzing::SameValue(found, expected), "search inside a handler: items");
    --t_depth;
  }
  return false;  // dispatch ignores it
}

void TESSEL_CALL RecordingCallback(int32_t served, uint32_t cookie, int32_t app_id,
                                   const char* package_path, const char* view, int32_t app_type,
                                   DataValue data) {
  Event e;
  e.callback = true;
  e.cookie = cookie;
  e.served = served;
  e.app_id = app_id;
  if (package_path) e.package_path = package_path;
  if (view) e.view = view;
  e.app_type = app_type;
  e.data = std::move(data);
  g_events.push_back(std::move(e));
  // Only the success of the nested query is required here; the names it returns are not compared.
  if (t_depth == 0) {
    ++t_depth;
    DataValue names;
    Require(xnQueryAppMetaList("Share", nullptr, 3, &names), "meta query inside a callback");
    --t_depth;
  }
}

// ---- The registry ----------------------------------------------------------

// Items of four levels: groups, app keys, items, their parts.
constexpr char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<MetaApps>
  <Share>
    <Notes>
      <Item>
        <App id="7" des="Take notes" name="Notes" view="main" disptype="0"/>
        <MetaList><Text/><Share.title/><Share/></MetaList>
        <ExMetaList><Draft/></ExMetaList>
      </Item>
      <Item>
        <App id="8" name="Notes Pro" view="pro" disptype="5"/>
        <MetaList><Text/><Url/></MetaList>
      </Item>
    </Notes>
    <Mail>
      <Item>
        <App id="9" name="Mail" disptype="3"/>
        <MetaList><Share/><OpenUrl/></MetaList>
      </Item>
    </Mail>
  </Share>
  <Global>
    <Viewer>
      <Item>
        <App id="42" des="Pictures" name="Viewer" view="full" disptype="1"/>
        <MetaList><OpenUrl/><Image/><Image.src/></MetaList>
        <ExMetaList><Thumb/></ExMetaList>
      </Item>
    </Viewer>
  </Global>
</MetaApps>
)";

// Expected counterpart of one Item in kConfig. The values are typed out a second time in
// SetUpRegistry, so a change to the XML needs the same change there. An attribute missing from the
// XML is passed as an empty text, and the handler identifier keeps its default.
ReferenceEntry ConfigEntry(int32_t id, const char* des, const char* name, const char* view,
                           int32_t type, std::vector<std::string> meta,
                           std::vector<std::string> ex_meta) {
  ReferenceEntry e;
  e.id = id;
  e.des = des;
  e.name = name;
  e.view = view;
  e.disp_type = type;
  e.meta_list = std::move(meta);
  e.ex_meta_list = std::move(ex_meta);
  return e;
}

// The identifier that search results report for the entry that lists the
// otherwise unused action `probe` under `app_key`.
uint32_t HandlerIdOf(const char* app_key, const char* probe) {
  DataValue query, found;
  // Only the member's name takes part in matching; the value 1 is a filler.
  query.member(probe) = 1;
  Require(xnAppSearchByAction(app_key, query, &found), "probe search");
  // Element 0 is the wanted entry only because no other entry under this app key lists the probe.
  // The key's spelling "AppHanler" is the one the results use and must stay. The cast turns the
  // signed number stored in the item back into the unsigned identifier.
  return static_cast<uint32_t>(found.element(0)->find("AppHanler")->asInt());
}

// Registers one app with the module and then files the same app in the reference. With a handler
// given, the last action must be listed by no other entry under that app key, since it serves as
// the probe for HandlerIdOf.
void RegisterInCode(const char* group, const char* app_key, tessel::AppHandler handler,
                    std::vector<std::string> actions) {
  AppRegisterInfo info;
  // The zero fill makes actionCount start at 0, so the loop below can use it as its running index,
  // and leaves the unused slots empty.
  std::memset(&info, 0, sizeof info);
  std::snprintf(info.group, sizeof info.group, "%s", group);
  std::snprintf(info.appKey, sizeof info.appKey, "%s", app_key);
  std::snprintf(info.des, sizeof info.des, "code app %s", app_key);
  info.handler = handler;
  for (const std::string& a : actions) {
    // A slot takes 15 characters and the closing zero. The reference gets the full text, so a
    // longer action would be cut on one side only and the two would differ.
    std::snprintf(info.actions[info.actionCount++], 16, "%s", a.c_str());
  }
  Require(xnAppRegister(&info), "registration");
  ReferenceEntry e;
  // Taken from the block and not from the arguments, so a description cut to the field's width is
  // expected in its cut form.
  e.des = info.des;
  e.disp_type = 3;
  e.meta_list = std::move(actions);
  if (handler != nullptr) {
    // The module chooses the identifier, so it is asked for after registration and cannot be
    // written down in advance. The probe is read from e.meta_list because `actions` has already
    // been moved from.
    e.handler_id = HandlerIdOf(app_key, e.meta_list.back().c_str());
    g_reference.FileHandler(e.handler_id);
  }
  g_reference.Register(group, app_key, std::move(e));
}

uint32_t g_builtin_id = 0;

// Fills the module and the reference with the same apps and ends by comparing the two. The
// configuration file is written before xnTesselInit so that it is in place when the module state
// is created.
void SetUpRegistry() {
  std::string folder = tessel::fuzzing::SetUpScratchPlatform();
  tessel::fuzzing::WriteConfigFile(folder, kConfig);
  xnTesselInit();  // creates the module state: the built-in app comes first

  // Asked for before RegisterInCode adds a second NimboBrowser entry that also lists OpenUrl, so
  // the built-in app is the only one that can answer.
  g_builtin_id = HandlerIdOf("NimboBrowser", "OpenUrl");
  ReferenceEntry builtin;
  builtin.disp_type = 3;
  builtin.meta_list = {"OpenUrl"};
  builtin.handler_id = g_builtin_id;
  g_reference.FileHandler(g_builtin_id);
  g_reference.Register("Global", "NimboBrowser", std::move(builtin));

  // Entries 7 and 8 share one app key and both list Text. Their order here has to be that of the
  // file, because a search for Text alone takes only the first of them.
  g_reference.Register("Share", "Notes",
                       ConfigEntry(7, "Take notes", "Notes", "main", 0,
                                   {"Text", "Share.title", "Share"}, {"Draft"}));
  g_reference.Register("Share", "Notes",
                       ConfigEntry(8, "", "Notes Pro", "pro", 5, {"Text", "Url"}, {}));
  g_reference.Register("Share", "Mail",
                       ConfigEntry(9, "", "Mail", "", 3, {"Share", "OpenUrl"}, {}));
  g_reference.Register("Global", "Viewer",
                       ConfigEntry(42, "Pictures", "Viewer", "full", 1,
                                   {"OpenUrl", "Image", "Image.src"}, {"Thumb"}));

  // An empty group and an empty app key are filed like any other names.
  RegisterInCode("", "", nullptr, {"a", "b", "probe0"});
  RegisterInCode("Share", "Notes", RecordingHandler, {"Share", "x", "probe1"});
  // The app key has a dot of its own. A text such as "Tools.Calc.Sci" is split at the first dot
  // only, giving the group "Tools" and the app key "Calc.Sci".
  RegisterInCode("Tools", "Calc.Sci", ReentrantHandler, {"Calc", "Share.url", "probe2"});
  RegisterInCode("Tools", "Calc.Sci", RecordingHandler, {"Calc", "probe3"});
  // A second entry under the built-in app's key, but without a handler, so its handler identifier
  // stays at the default.
  RegisterInCode("Global", "NimboBrowser", nullptr, {"OpenUrl", "probe4"});

  // Everything that was filed, as the module reports it.
  for (const char* group : {"", "Share", "Global", "Tools"}) {
    DataValue got, want;
    // A null app key and flags 3 ask for both name lists of every app in the group. A new group
    // used above must be added to this loop to be compared.
    xnQueryAppMetaList(group, nullptr, 3, &got);
    g_reference.QueryMetaList(group, nullptr, 3, &want);
    Require(tessel::fuzzing::SameValue(got, want),
            "registry after set-up differs from the reference");
  }
}

// ---- One input ---------------------------------------------------------------

// Requests `request` from the module and holds what happened to `expected`.
void CheckRequest(const DataValue& request, uint32_t cookie) {
  // The second argument is true because the request below is always made with a callback.
  ExpectedDispatch expected = g_reference.Request(request, true);
  g_events.clear();
  // The list of opened addresses grows from request to request, so only the difference across this
  // call counts.
  size_t opened_before = nimbo::control::OpenedUrls().size();
  bool result = xnAppRequest(request, cookie, RecordingCallback);
  Require(result == expected.result, "request result");

  bool builtin = expected.handler_id && *expected.handler_id == g_builtin_id;
  size_t opened = nimbo::control::OpenedUrls().size() - opened_before;
  if (builtin) {
    // A copy, because member() is called on a value that may be changed. An empty OpenUrl text
    // must open nothing; any other text must open exactly one address.
    DataValue data = expected.data;
    Require(opened == (data.member("OpenUrl").asString().empty() ? 0u : 1u),
            "built-in handler: addresses opened");
    Require(g_events.empty(), "built-in handler: nothing else called");
    return;
  }
  Require(opened == 0, "an address opened by a request that is not the built-in app's");
  // A request can succeed without a call: type 3 with an identifier that was never filed gives
  // result true, no handler and no callback, so zero events are expected.
  bool called = expected.handler_id.has_value() || expected.callback;
  Require(g_events.size() == (called ? 1u : 0u), "number of calls of a request");
  if (!called) return;
  const Event& e = g_events.front();
  Require(e.cookie == cookie, "cookie");
  Require(tessel::fuzzing::SameValue(e.data, expected.data), "data handed on");
  // A handler receives just the cookie and the data, so the fields checked further down apply to
  // the callback alone.
  if (expected.handler_id) {
    Require(!e.callback, "handler expected, callback called");
    return;
  }
  Require(e.callback, "callback expected");
  Require(e.served == expected.served, "served flag");
  Require(e.app_id == expected.app_id, "app id");
  Require(e.app_type == expected.app_type, "app type");
  // The texts end at their first zero byte.
  auto cut = [](const std::optional<std::string>& s) -> std::optional<std::string> {
    if (!s) return s;
    // Building from c_str() drops everything after a zero byte. The reference keeps the whole
    // text, while the callback gets a plain C string.
    return std::string(s->c_str());
  };
  Require(e.package_path == cut(expected.package_path), "package path");
  Require(e.view == cut(expected.view), "view");
}

// Starts at `from` to skip what the list held before the search. Each item gets its own cookie:
// with from 2, four items and cookie 100, the requests carry 102 and 103.
void RequestEveryItem(const DataValue& list, size_t from, uint32_t cookie) {
  for (uint32_t i = static_cast<uint32_t>(from); i < static_cast<uint32_t>(list.size()); ++i) {
    CheckRequest(*list.element(i), cookie + i);
  }
}

// A null value stands for a null pointer argument. Other values become text cut at the first zero
// byte, which is as much as a C string parameter can carry.
std::optional<std::string> OptionalText(const DataValue& v) {
  if (v.isNull()) return std::nullopt;
  return std::string(v.asString().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tessel::fuzzing::ByteReader in(data, size);
  // The order of these reads is the input format. Moving one changes what the bytes of a saved
  // input mean.
  uint32_t flags = in.Byte();
  DataValue query = tessel::fuzzing::DecodeValue(in);
  DataValue request = tessel::fuzzing::DecodeValue(in);
  DataValue initial = tessel::fuzzing::DecodeValue(in);
  std::optional<std::string> app_key = OptionalText(tessel::fuzzing::DecodeValue(in));
  std::optional<std::string> group = OptionalText(tessel::fuzzing::DecodeValue(in));
  // Points into the optional above, which therefore has to outlive every call that uses the
  // pointer.
  const char* app_key_text = app_key ? app_key->c_str() : nullptr;
  const char* group_text = group ? group->c_str() : nullptr;
  const DataValue query_before = query;
  // Items found are added behind those already present, so this is the index of the first new one.
  // Former content that is no array counts as zero items.
  size_t initial_size = static_cast<size_t>(initial.isArray() ? initial.size() : 0);

  {
    // Both sides start from the same former content, so the comparison also covers what a search
    // keeps of it.
    DataValue got = initial, want = initial;
    bool found = xnAppSearch(query, &got);
    Require(found == g_reference.Search(query, &want), "xnAppSearch result");
    Require(tessel::fuzzing::SameValue(got, want), "xnAppSearch items");
    Require(tessel::fuzzing::SameValue(query, query_before),
            "xnAppSearch changed the caller's query");
    Require(!xnAppSearch(query, nullptr), "xnAppSearch with a null result");
    if (found) RequestEveryItem(got, initial_size, 100);
  }
  {
    DataValue got = initial, want = initial;
    bool found = xnAppSearchByAction(app_key_text, query, &got);
    Require(found == g_reference.SearchByAction(app_key_text, query, &want),
            "xnAppSearchByAction result");
    Require(tessel::fuzzing::SameValue(got, want), "xnAppSearchByAction items");
    Require(!xnAppSearchByAction(app_key_text, query, nullptr), "search by action, null result");
    if (found) RequestEveryItem(got, initial_size, 200);
  }
  {
    // Here `want` starts empty while `got` holds the former content: this query replaces its
    // result, where the searches add to it.
    DataValue got = initial, want;
    bool ok = xnQueryAppMetaList(group_text, app_key_text, flags, &got);
    Require(ok && g_reference.QueryMetaList(group_text, app_key_text, flags, &want),
            "xnQueryAppMetaList result");
    Require(tessel::fuzzing::SameValue(got, want), "xnQueryAppMetaList names");
    Require(!xnQueryAppMetaList(group_text, app_key_text, flags, nullptr),
            "meta query, null result");
  }
  // This request is decoded straight from the input, so it can have shapes no search result has,
  // such as missing Data or an AppName that is refused.
  CheckRequest(request, 7);
  g_events.clear();
  nimbo::control::ResetUrl();

  // The list accessors on whatever the input holds.
  int32_t count = xnGetAppListCount(initial);
  // A value that is no array has the count -1, which sets it apart from an empty list with 0.
  Require(count == (initial.isArray() ? initial.size() : -1), "xnGetAppListCount");
  // Starting values that make a field left unwritten show up below, unless the item happens to
  // hold the same value.
  int32_t id = -5, type = -5;
  std::string des = "x", name = "x", view = "x";
  // The byte gives indexes from -2 to 253, so both ends are tried: flags 1 gives -1, which must be
  // refused, and flags 2 gives the first item.
  int32_t index = static_cast<int32_t>(flags) - 2;
  bool read = xnGetAppInfo(initial, index, &id, &des, &name, &view, &type);
  Require(read == (initial.isArray() && index >= 0 && index < initial.size()), "xnGetAppInfo");
  if (read) {
    // A copy, so that member() works on a value of its own and `initial` stays as decoded.
    DataValue item = *initial.element(static_cast<uint32_t>(index));
    Require(id == item.member("AppID").asInt() && type == item.member("AppType").asInt() &&
                des == item.member("AppDes").asString() &&
                name == item.member("AppName").asString() &&
                view == item.member("AppView").asString(),
            "xnGetAppInfo fields");
  }
  return 0;
}
