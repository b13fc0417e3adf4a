/*
 * Builds benchmark input from item numbers alone, so a given item count yields the same document
 * in every run. Group, app key and meta names are each computed from the item number, the XML
 * builder joins them into one string, and the folder function writes that string to disk for each
 * size. The one piece of shared state is the name vocabulary, built on first use.
 */
#include "generated_config.h"

#include <fstream>

namespace tessel::bench {

namespace {

constexpr int kGroups = 10;
constexpr int kItemsPerAppKey = 4;

}  // namespace

const std::vector<std::string>& MetaVocabulary() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> v = {"Text",      "Url",        "File",     "Image",
                                  "Selection", "OpenUrl",    "Share",    "Share.text",
                                  "Share.url", "Share.file", "Audio",    "Video",
                                  "Capture",   "Contact",    "Location", "Word"};
    // Fills the 16 fixed names up to 48 with Meta0 to Meta31.
    for (int i = 0; v.size() < 48; ++i) v.push_back("Meta" + std::to_string(i));
    return v;
  }();
  return kNames;
}

// Group and app key both derive from item / 4, so a key never spans two groups: item 47 gives 11,
// hence App11 in Group1.
std::string GroupOf(int item) {
  return "Group" + std::to_string((item / kItemsPerAppKey) % kGroups);
}

std::string AppKeyOf(int item) {
  return "App" + std::to_string(item / kItemsPerAppKey);
}

std::vector<std::string> MetaNamesOf(int item) {
  const auto& vocabulary = MetaVocabulary();
  std::vector<std::string> names;
  int count = 4 + item % 3;
  unsigned seed = static_cast<unsigned>(item) * 2654435761u;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat quickly, so they are shifted out before the
    // modulo. Duplicates are kept: an item may list a name twice.
    const std::string& name = vocabulary[(seed >> 8) % vocabulary.size()];
    names.push_back(name);
  }
  return names;
}

std::string MakeConfigXml(int items) {
  // Items of one app key sit together; app keys of one group are spread
  // over the document, so groups appear again and again (and merge).
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaAppConfig>\n";
  for (int first = 0; first < items; first += kItemsPerAppKey) {
    std::string group = GroupOf(first);
    std::string key = AppKeyOf(first);
    xml += "  <" + group + ">\n    <" + key + ">\n";
    // The last key may be short: with 10 items, App2 holds only items 8 and 9.
    for (int i = first; i < items && i < first + kItemsPerAppKey; ++i) {
      std::string n = std::to_string(i);
      xml += "      <Item>\n        <App id=\"" + n + "\" name=\"App" + n +
             "\" view=\"main\" disptype=\"" + std::to_string(i % 3) +
             "\" des=\"Generated app number " + n + "\"/>\n        <MetaList>";
      for (const std::string& name : MetaNamesOf(i)) xml += "<" + name + "/>";
      xml += "</MetaList>\n        <ExMetaList><Title/><Size/></ExMetaList>\n      </Item>\n";
    }
    xml += "    </" + key + ">\n  </" + group + ">\n";
  }
  xml += "</MetaAppConfig>\n";
  return xml;
}

std::filesystem::path GeneratedConfigFolder(int items) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("tessel-bench-" + std::to_string(items));
  fs::path file = folder / "NimboApp" / "MetaAppConfig.xml";
  // An existing file is reused without comparing its content, so a changed generator shows only
  // after the old folder is removed.
  if (!fs::exists(file)) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << MakeConfigXml(items);
  }
  return folder;
}

}  // namespace tessel::bench
