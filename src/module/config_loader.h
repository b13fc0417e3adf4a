// The loader of the meta-app configuration file.

#ifndef TESSEL_MODULE_CONFIG_LOADER_H_
#define TESSEL_MODULE_CONFIG_LOADER_H_

#include <cstdint>
#include <string_view>

#include "module/app_registry.h"

namespace tessel {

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

// An attribute's number as the C runtime's atoi reads it (leading white
// space, optional sign, decimal digits up to the first other character; no
// digits give 0), saturating at the limits of a 32-bit integer instead of
// overflowing. Null gives 0.
int32_t ReadAttributeNumber(const char* text);

}  // namespace tessel

#endif  // TESSEL_MODULE_CONFIG_LOADER_H_
