// The loader of the meta-app configuration file.

#ifndef TESSEL_SRC_MODULE_CONFIG_LOADER_H_
#define TESSEL_SRC_MODULE_CONFIG_LOADER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "module/app_registry.h"

namespace tessel::internal {

// Reads the XML file at `path` (UTF-8, through the platform's files) and files
// in `registry` one entry per item element, in document order:
//
//   <top> <group> <appKey> <item>
//                            <App id="" des="" name="" view="" disptype=""/>
//                            <MetaList> <name/>... </MetaList>
//                            <ExMetaList> <name/>... </ExMetaList>
//
// Only element names and attributes are read. A file that cannot be opened
// or parsed registers nothing; nothing is reported.
void LoadMetaAppConfig(std::string_view path, AppRegistry& registry);

// The same, for a load that may be a retry: the first `filed` items in
// document order are skipped (an earlier load that ran out of memory filed
// them), and `filed` counts every item filed, also when filing throws.
void LoadMetaAppConfig(std::string_view path, AppRegistry& registry, size_t& filed);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_CONFIG_LOADER_H_
