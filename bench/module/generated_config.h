// Generated inputs for the module's benchmarks: configuration files and code
// registrations that look like a real client's, at any size.

#ifndef TESSEL_BENCH_MODULE_GENERATED_CONFIG_H_
#define TESSEL_BENCH_MODULE_GENERATED_CONFIG_H_

#include <filesystem>
#include <string>
#include <vector>

namespace tessel::bench {

// The meta names that generated apps list (a realistic vocabulary).
const std::vector<std::string>& MetaVocabulary();

// The group of generated item i; groups hold app keys of a few items each.
std::string GroupOf(int item);
std::string AppKeyOf(int item);
// Four to six meta names of item i, drawn from the vocabulary.
std::vector<std::string> MetaNamesOf(int item);

// A configuration document with `items` items.
std::string MakeConfigXml(int items);

// A platform folder (for "platformmisc:") whose NimboApp/MetaAppConfig.xml
// is MakeConfigXml(items), written under the temporary folder on first use.
std::filesystem::path GeneratedConfigFolder(int items);

}  // namespace tessel::bench

#endif  // TESSEL_BENCH_MODULE_GENERATED_CONFIG_H_
