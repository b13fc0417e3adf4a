// Arbitrary bytes as the meta-app configuration file, read by the loader
// through the platform's files and XML library into a fresh registry for
// every input (xnTesselInit loads once per process, so the fuzzer calls the
// loader's own entry point, linked statically), then searched. The
// platform's XML library reads with a conforming parser; when it takes the
// bytes, what was filed is held to an independent reading of them with
// pugixml (which checks fewer rules, so it must take them too), and when it
// does not, nothing may be filed. What `tessel check` reports is held to
// what was filed; every search the file's names and groups reach to the
// reference registry built from the same reading.

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "check/config_check.h"
#include "lookup/context_search.h"
#include "lookup/meta_list_query.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "module/module_state.h"
#include "nimbo/vrk_xml.h"
#include "support/fuzz_platform.h"
#include "support/reference_registry.h"
#include "support/same_value.h"

namespace {

using tessel::DataValue;
using tessel::internal::AppEntry;
using tessel::internal::AppRegistry;

std::string g_folder;
tessel::internal::HandlerTable g_handlers;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "config fuzzer: %s\n", what);
    std::abort();
  }
}

// atoi's reading, held at the limits of a 32-bit integer.
int32_t AttributeNumber(const pugi::xml_node& app, const char* name) {
  pugi::xml_attribute attribute = app.attribute(name);
  if (!attribute) return 0;
  errno = 0;
  long value = std::strtol(attribute.value(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string AttributeText(const pugi::xml_node& app, const char* name) {
  pugi::xml_attribute attribute = app.attribute(name);
  return attribute ? std::string(attribute.value()) : std::string();
}

template <class Visit>
void ForEachElement(const pugi::xml_node& parent, Visit visit) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) visit(child);
  }
}

// What the file describes, item by item in document order.
struct Filed {
  std::string group, app_key;
  AppEntry entry;
};

// Whether the platform's XML library takes the bytes as a document.
bool PlatformParses(const uint8_t* data, size_t size) {
  HVRKXMLPARSER parser = vrkCreateXMLParser();
  const bool parsed =
      vrkParserXMLBuffer(parser, data, static_cast<uint32_t>(size), VRK_XML_UTF8) != 0;
  vrkDeleteXMLParser(parser);
  return parsed;
}

std::vector<Filed> ExpectedEntries(const uint8_t* data, size_t size) {
  std::vector<Filed> out;
  if (!PlatformParses(data, size)) return out;
  pugi::xml_document document;
  const bool parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
  Require(parsed, "pugixml refuses a document the platform's parser takes");
  pugi::xml_node top = document.document_element();
  ForEachElement(top, [&](const pugi::xml_node& group) {
    ForEachElement(group, [&](const pugi::xml_node& key) {
      ForEachElement(key, [&](const pugi::xml_node& item) {
        Filed filed{group.name(), key.name(), {}};
        AppEntry& e = filed.entry;
        ForEachElement(item, [&](const pugi::xml_node& part) {
          std::string name = part.name();
          if (name == "App") {
            e.id = AttributeNumber(part, "id");
            e.des = AttributeText(part, "des");
            e.name = AttributeText(part, "name");
            e.view = AttributeText(part, "view");
            e.disptype = AttributeNumber(part, "disptype");
          } else if (name == "MetaList" || name == "ExMetaList") {
            auto& list = name == "MetaList" ? e.meta_list : e.ex_meta_list;
            ForEachElement(part, [&](const pugi::xml_node& n) { list.emplace_back(n.name()); });
          }
        });
        out.push_back(std::move(filed));
      });
    });
  });
  return out;
}

tessel::fuzzing::ReferenceEntry ToReference(const AppEntry& e) {
  tessel::fuzzing::ReferenceEntry r;
  r.meta_list = e.meta_list;
  r.ex_meta_list = e.ex_meta_list;
  r.id = e.id;
  r.des = e.des;
  r.name = e.name;
  r.view = e.view;
  r.disp_type = e.disptype;
  return r;
}

// The linter reports what the loader files: the same items under the same
// names, field by field, and a malformed file only when nothing is filed.
void RequireCheckAgrees(std::string_view bytes, const AppRegistry::Groups& filed,
                        size_t filed_count) {
  tessel::cli::ConfigCheck check = tessel::cli::CheckMetaAppConfig(bytes);
  if (!check.well_formed) {
    Require(filed.empty(), "check calls a file malformed that the loader reads");
    return;
  }
  Require(check.item_count == filed_count, "check counts other items than the loader files");
  for (const auto& [group, keys] : filed) {
    for (const auto& [key, entries] : keys) {
      auto checked_group = check.groups.find(group);
      const std::vector<tessel::cli::CheckedItem>* items = nullptr;
      if (checked_group != check.groups.end()) {
        auto checked_key = checked_group->second.find(key);
        if (checked_key != checked_group->second.end()) items = &checked_key->second;
      }
      Require(items != nullptr && items->size() == entries.size(), "check's items per app key");
      for (size_t i = 0; i < entries.size(); ++i) {
        const tessel::cli::CheckedItem& item = (*items)[i];
        const AppEntry& e = entries[i];
        Require(item.id == e.id && item.des == e.des && item.name == e.name &&
                    item.view == e.view && item.disptype == e.disptype &&
                    item.meta_list == e.meta_list && item.ex_meta_list == e.ex_meta_list,
                "check's item differs from the filed entry");
      }
    }
  }
}

// Names searched one by one: enough for any file the fuzzer grows, bounded
// so that an input of thousands of names stays fast.
constexpr std::size_t kMostNamesSearched = 64;

void RequireSameByAction(const AppRegistry& registry,
                         const tessel::fuzzing::ReferenceRegistry& reference,
                         const DataValue& query, const std::string& app_key) {
  DataValue got, wanted;
  bool found = tessel::internal::SearchByAction(tessel::internal::RegistryView(registry), query,
                                                &got, app_key);
  Require(found == reference.SearchByAction(app_key.c_str(), query, &wanted),
          "search by action result");
  Require(tessel::fuzzing::SameValue(got, wanted), "search by action items");
}

// The context search, then the fallback when it finds nothing, as
// xnAppSearch runs them.
void RequireSameSearch(const AppRegistry& registry,
                       const tessel::fuzzing::ReferenceRegistry& reference,
                       const DataValue& query) {
  DataValue got, wanted;
  const tessel::internal::RegistryView view(registry);
  bool found = tessel::internal::SearchByContext(view, query, &got) ||
               tessel::internal::SearchAll(view, query, &got);
  Require(found == reference.Search(query, &wanted), "search result");
  Require(tessel::fuzzing::SameValue(got, wanted), "search items");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = tessel::fuzzing::SetUpScratchPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tessel::fuzzing::WriteConfigFile(g_folder,
                                   std::string_view(reinterpret_cast<const char*>(data), size));
  AppRegistry registry(g_handlers);
  tessel::internal::LoadMetaAppConfig(tessel::internal::kMetaAppConfigPath, registry);

  // Exactly the file's items, each whole, in document order under its names.
  std::vector<Filed> expected = ExpectedEntries(data, size);
  AppRegistry::Groups want;
  tessel::fuzzing::ReferenceRegistry reference;
  for (const Filed& f : expected) {
    want[f.group][f.app_key].push_back(f.entry);
    reference.Register(f.group, f.app_key, ToReference(f.entry));
  }
  Require(registry.Snapshot() == want, "filed entries differ from the file's items");
  RequireCheckAgrees(std::string_view(reinterpret_cast<const char*>(data), size), want,
                     expected.size());
  if (expected.empty()) return 0;

  // Then searched through every path the file's names reach: each name
  // alone and all of them at once by action (with and without an app key),
  // in each group by context, by the fallback, and each group's meta names.
  std::vector<std::string> names;
  std::set<std::string> seen_names, groups;
  for (const Filed& f : expected) {
    groups.insert(f.group);
    for (const std::string& name : f.entry.meta_list) {
      if (names.size() < kMostNamesSearched && seen_names.insert(name).second)
        names.push_back(name);
    }
  }
  DataValue all;
  for (const std::string& name : names) all.member(name) = 1;
  if (all.isNull()) all.member("none") = 1;
  const std::string& some_key = expected.front().app_key;
  for (const std::string& name : names) {
    DataValue one;
    one.member(name) = 1;
    RequireSameByAction(registry, reference, one, "");
    RequireSameByAction(registry, reference, one, some_key);
  }
  RequireSameByAction(registry, reference, all, "");
  RequireSameByAction(registry, reference, all, some_key);
  RequireSameSearch(registry, reference, all);
  for (const std::string& group : groups) {
    DataValue in_group;
    in_group.member("Context").member("Type") = DataValue(group);
    in_group.member("Context").member("Value") = all;
    RequireSameSearch(registry, reference, in_group);
    for (uint32_t flags = 1; flags <= 3; ++flags) {
      DataValue got, wanted;
      Require(tessel::internal::QueryMetaList(tessel::internal::RegistryView(registry), group, "",
                                              flags, &got),
              "meta query");
      reference.QueryMetaList(group.c_str(), "", flags, &wanted);
      Require(tessel::fuzzing::SameValue(got, wanted), "meta names");
    }
  }
  return 0;
}
