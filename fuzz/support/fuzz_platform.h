// Sets the platform up for a fuzz target: a scratch folder behind both
// folder aliases, with an optional configuration file in it.

#ifndef TESSEL_FUZZ_SUPPORT_FUZZ_PLATFORM_H_
#define TESSEL_FUZZ_SUPPORT_FUZZ_PLATFORM_H_

#include <string>
#include <string_view>

namespace tessel::fuzzing {

// Makes a fresh scratch folder, points "platformmisc:" and "GlobalSysMisc:"
// at it and returns its path.
std::string SetUpScratchPlatform();
// Writes `content` as NimboApp/MetaAppConfig.xml under `folder`.
void WriteConfigFile(const std::string& folder, std::string_view content);
// Removes the scratch folder and everything in it.
void RemoveScratchFolder(const std::string& folder);

}  // namespace tessel::fuzzing

#endif  // TESSEL_FUZZ_SUPPORT_FUZZ_PLATFORM_H_
