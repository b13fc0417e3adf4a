// Control interface of the platform, for host programs and tests: it plays
// the client's side of the platform (folders, string tables, signing,
// proxy settings) and reads back what the platform was asked to do.
//
// A host that embeds the module makes its calls in this order:
//
//   1. Before the first export call, the folders: SetAliasFolder for
//      "platformmisc:" (the configuration file is
//      <folder>/NimboApp/MetaAppConfig.xml) and for "GlobalSysMisc:" (the
//      render service's storage folder goes below it).
//   2. Before the first export that makes the module state (every export but
//      xnGetAppListCount and xnGetAppInfo): the proxy services and the system
//      proxy (SetProxyTypeService, SetProxySettingService, SetSystemProxy),
//      which the module reads once, into the render service's configuration.
//   3. Before the first request that opens an address: the string tables
//      (SetStringTables, SetString) if the default template does not do, the
//      signing properties (SetSigningProperties) and the sink that really
//      opens addresses (SetOpenUrlSink).
//   4. After xnTesselInit: ConfigLoad says how the configuration load
//      went (xnTesselInit itself always answers true); FileActivities and
//      XmlParses give every file open and parse.
//   5. Whenever it likes: the read-backs OpenedUrls, LastRenderConfig,
//      RenderConfigCount, LiveObjectCount.
//   6. Between independent runs in one process (tests): Reset.
//
// Texts are UTF-8 here; the platform converts them to and from its wide
// strings. Every function is thread-safe: it may run while other threads
// call the platform. Changes take effect for the next call into the
// platform; objects already handed out keep what they were made with.
//
// Only hosts and tests include this header; a module uses the API in
// <nimbo/...> and never this one. Installed, it is target Tessel::platform
// of the CMake package and tessel-platform of pkg-config.

#ifndef TESSEL_PLATFORM_CONTROL_INCLUDE_NIMBO_CONTROL_CONTROL_H_
#define TESSEL_PLATFORM_CONTROL_INCLUDE_NIMBO_CONTROL_CONTROL_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbo/export.h"

namespace nimbo::control {

// ---- Folders (zyutil) -------------------------------------------------

inline constexpr const char* kPlatformAlias = "platformmisc:";
inline constexpr const char* kDataAlias = "GlobalSysMisc:";

// Sets the folder behind an alias ("platformmisc:" or "GlobalSysMisc:", the
// colon included). An empty folder unsets the alias. False, and nothing
// changed, for any other alias.
ZYUTIL_API bool SetAliasFolder(const std::string& alias, const std::string& folder);
// The folder behind the alias, empty when it is not set or unknown.
ZYUTIL_API std::string AliasFolder(const std::string& alias);

// ---- String tables (zyutil) -------------------------------------------

// table name -> (string identifier -> text)
using StringTables = std::map<std::string, std::map<std::string, std::string>>;

// The tables that the platform starts with: table "platform" holds
// "NavigateUrlPt2Nimbo", the template of the messenger's navigation address:
//   "https://nav.nimbo.example/jump?url={URL}{&uid,ts,sig}"
ZYUTIL_API StringTables DefaultStringTables();
// Replaces every table.
ZYUTIL_API void SetStringTables(StringTables tables);
// Sets one text, adding the table when it is new.
ZYUTIL_API void SetString(const std::string& table, const std::string& id, const std::string& text);

// ---- Proxy services and system proxy (zyutil) --------------------------

// The content of a proxy settings object. A field left empty (nullopt) is a
// key that the object does not hold.
struct ProxySettings {
  std::optional<std::string> address = std::nullopt;    // "strProxy_Addr"
  std::optional<std::uint16_t> port = std::nullopt;     // "wProxy_Port"
  std::optional<std::string> user_name = std::nullopt;  // "strProxy_UserName"
  std::optional<std::string> password = std::nullopt;   // "strProxy_Password"
  std::optional<std::string> domain = std::nullopt;     // "strProxy_Domain"
};

// The proxy settings service: the mode it reports and its settings for each
// mode (a mode without an entry has no settings object).
struct ProxySettingService {
  std::uint8_t mode = 0;
  std::map<std::uint8_t, ProxySettings> settings_by_mode = {};
};

// The system's proxy. GetIEProxySetting hands out its type, address, port
// and domain; GetIEProxyUserName its user name and password, and succeeds
// when at least one of the two is set.
struct SystemProxy {
  std::uint8_t type = 0;
  ProxySettings settings = {};
};

// nullopt: the platform core has no such service (or the system no proxy).
// A type service with type 0 is present and reports "no proxy".
ZYUTIL_API void SetProxyTypeService(std::optional<std::uint8_t> type);
ZYUTIL_API void SetProxySettingService(std::optional<ProxySettingService> service);
ZYUTIL_API void SetSystemProxy(std::optional<SystemProxy> proxy);

// ---- File activity (zyutil) -------------------------------------------

// The read-backs of file opens and of parses keep the most recent entries
// only, so that a long-running host does not grow without end.
inline constexpr std::size_t kActivityLogSize = 1024;

// One call of FS::CreateFileW, the way every file the module reads is opened.
struct FileActivity {
  std::string alias_path;     // as asked for: "platformmisc:NimboApp\MetaAppConfig.xml"
  std::string resolved_path;  // the file it names; empty when it names none (alias not set,
                              // unknown alias, a ".." segment)
  bool existed = false;       // a regular file was at resolved_path
  bool read = false;          // its whole content was read through the file object
};
// The file opens since the last reset (the last kActivityLogSize of them),
// in order. A path that names nothing is listed too, so a host can tell an
// unset alias from a missing file.
ZYUTIL_API std::vector<FileActivity> FileActivities();

// ---- Configuration load (zyutil) ---------------------------------------

// The alias path the module opens its configuration file by.
inline constexpr const char* kConfigAliasPath = "platformmisc:NimboApp\\MetaAppConfig.xml";

enum class ConfigLoadOutcome {
  kNotOpened,       // nothing opened kConfigAliasPath since the last reset
  kNotFound,        // the alias names no file (alias not set), or nothing is there
  kNotRegularFile,  // something is there but it is not a regular file: see file_type
  kUnreadable,      // a regular file that could not be opened or read whole, or a
                    // place whose type cannot be read (file_type kUnknown), or
                    // content read that the load never had parsed (it ran out of
                    // memory first)
  kMalformed,       // read, but not a well-formed XML document: see line, column, message
  kLoaded,          // read and well-formed: see items
};

// What was at the resolved path when it was opened.
enum class ConfigFileType {
  kNone,         // nothing (or the alias named no file)
  kRegular,      // a regular file, perhaps through symbolic links
  kDirectory,    // a folder
  kFifo,         // a named pipe
  kSocket,       // a socket
  kDevice,       // a block or character device
  kSymlinkLoop,  // symbolic links that never reach a file
  kUnknown,      // its type could not be read (no permission to search a folder above it)
};

// The most the platform reads of the configuration file: its file objects
// give a 32-bit length. A longer file is refused before any of it is read.
inline constexpr std::uint64_t kMaxConfigFileBytes = 0xffffffffu;
// Why such a file is not read; `tessel check` says it in the same words.
inline std::string ConfigFileTooLong() {
  return "longer than " + std::to_string(kMaxConfigFileBytes) +
         " bytes, the most the platform reads";
}

struct ConfigLoadStatus {
  ConfigLoadOutcome outcome = ConfigLoadOutcome::kNotOpened;
  std::string alias_path;     // kConfigAliasPath once it was opened
  std::string resolved_path;  // the file it names; empty when it names none
  ConfigFileType file_type = ConfigFileType::kNone;
  // kUnreadable: why, when that is known (ConfigFileTooLong()), else empty.
  // kMalformed: where the parser stopped (1-based; a CR, an LF or a CR LF
  // ends a line; the column counts characters), 0 and 0 when it gives no
  // position, and its message.
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  // kLoaded: the items the file holds, the elements three levels under the
  // top element (group, app key, item), each of which the loader files. A
  // load that ran out of memory part way filed fewer; the platform cannot see
  // the module's registry, so it counts what the module was given.
  std::size_t items = 0;
};

// How the last open of kConfigAliasPath went (until the next open of it or
// ResetUtil). The platform notes it as the load goes: what was at the path,
// whether the content was read, and what the XML library's parse of that
// content gave (the last parse of it, while its buffer lived). It keeps none
// of the content, and this call parses nothing: it costs the same for any
// file.
ZYUTIL_API ConfigLoadStatus ConfigLoad();

// The number of platform objects alive (files, buffers, data objects, core
// and service references). A caller that releases everything it obtained
// leaves it where it was.
ZYUTIL_API std::size_t LiveObjectCount();

// Back to the start: no alias folders, the default string tables, no proxy
// services, no system proxy, no file activity, no configuration load. Objects alive stay counted.
ZYUTIL_API void ResetUtil();

// ---- XML parser library (vrkxml) --------------------------------------

// One call of vrkParserXMLBuffer.
struct XmlParse {
  std::size_t length = 0;    // the bytes it was given (0 for none)
  bool well_formed = false;  // they made a document; empty content never does
};
// The parses since the last reset (the last kActivityLogSize of them), in
// order. The module parses once, in xnTesselInit, right after it reads the
// configuration file.
VRKXML_API std::vector<XmlParse> XmlParses();
// Forgets the parses.
VRKXML_API void ResetXml();

// ---- URL library (zyurl) ----------------------------------------------

// The signing properties that Util::URL::GetSignFmt sets, in this order
// (a later duplicate name wins). None by default.
ZYURL_API void SetSigningProperties(std::vector<std::pair<std::string, std::string>> properties);

// One call of Util::URL::OpenUrlInIM.
struct OpenedUrl {
  std::string url;
  int level = 0;
  std::string target;
};
// Every address opened since the last reset, in order.
ZYURL_API std::vector<OpenedUrl> OpenedUrls();
// Called with each address as it is opened, on the opening thread, after it
// is recorded and with no platform lock held. Empty: no sink.
using OpenUrlSink = std::function<void(const OpenedUrl&)>;
ZYURL_API void SetOpenUrlSink(OpenUrlSink sink);

// No signing properties, no opened addresses, no sink.
ZYURL_API void ResetUrl();

// ---- Render service (zyrender) ----------------------------------------

// The last configuration text that the render service received, or nullopt
// when it received none. It may hold a proxy password: show it only masked.
ZYRENDER_API std::optional<std::string> LastRenderConfig();
// How many configuration texts the service received since the last reset.
ZYRENDER_API std::size_t RenderConfigCount();
// Forgets the received text (wiping its memory) and the count.
ZYRENDER_API void ResetRender();

// ---- Everything ---------------------------------------------------------

// Every reset above.
inline void Reset() {
  ResetUtil();
  ResetXml();
  ResetUrl();
  ResetRender();
}

}  // namespace nimbo::control

#endif  // TESSEL_PLATFORM_CONTROL_INCLUDE_NIMBO_CONTROL_CONTROL_H_
