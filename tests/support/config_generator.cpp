#include "support/config_generator.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tessel::testing {

namespace {

// Text for an attribute value: the five characters XML reserves escaped,
// the rest as it is (UTF-8 included).
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Second parts of family names ("Share" + "url" gives "Share.url", which
// entries list).
const std::vector<std::string>& SubNames() {
  static const std::vector<std::string> names = {"url", "title", "png", "b", "c", "y", "Url"};
  return names;
}

}  // namespace

void FileInto(internal::AppRegistry::Groups& registry, const std::vector<GeneratedItem>& items) {
  for (const GeneratedItem& item : items) registry[item.group][item.app_key].push_back(item.entry);
}

ConfigGenerator::ConfigGenerator(uint32_t seed) : engine_(seed) {}

const std::vector<std::string>& ConfigGenerator::GroupNames() {
  static const std::vector<std::string> names = {
      "Global", "Global.Extra", "Gl",    "global", "GlobalX", "Share", "Share.Web", "share",
      "Chat",   "Chat.Group",   "Chats", "Tools",  "tools",   "Tool",  "Media",     "Media.x",
      "x",      "x.y",          "X",     "xy",     "b",       "b.c",   "Nb",        "Files",
      "File",   "Notes",        "Zz",    "a",      "a.b",     "ab",    "_g",        "g-1"};
  return names;
}

const std::vector<std::string>& ConfigGenerator::AppKeyNames() {
  static const std::vector<std::string> names = {"NimboBrowser",
                                                 "nimbobrowser",
                                                 "NimboBrowser2",
                                                 "Mail",
                                                 "MailComposer",
                                                 "Mail.Composer",
                                                 "mail",
                                                 "Translate",
                                                 "Translator",
                                                 "Notes",
                                                 "Note",
                                                 "b",
                                                 "b.c",
                                                 "bc",
                                                 "B",
                                                 "x.y",
                                                 "x",
                                                 "xy",
                                                 "Nb",
                                                 "k0",
                                                 "k1",
                                                 "k10",
                                                 "k2",
                                                 "Viewer",
                                                 "Viewer.Image",
                                                 "viewer",
                                                 "Player",
                                                 "Player.Audio",
                                                 "Share",
                                                 "Bookmarks",
                                                 "Bookmark",
                                                 "Clip",
                                                 "Clip.Board",
                                                 "Z",
                                                 "z",
                                                 "Zoom",
                                                 "_k",
                                                 "k-1",
                                                 "Calendar",
                                                 "Cal"};
  return names;
}

const std::vector<std::string>& ConfigGenerator::MetaNames() {
  static const std::vector<std::string> names = {
      "OpenUrl", "Url",   "url",   "Share",     "Share.url", "Share.title", "Share.Url",
      "Text",    "text",  "Image", "Image.png", "File",      "File.b",      "S",
      "t",       "i",     "B",     "Z",         "a",         "a.b",         "a.c",
      "b",       "b.c",   "x",     "x.y",       "Mail",      "Mail.title",  "Translate",
      "Play",    "Audio", "Note"};
  return names;
}

std::vector<std::string> ConfigGenerator::NameList() {
  std::vector<std::string> names;
  for (std::size_t n = Below(6); n > 0; --n) names.push_back(PickName());
  if (!names.empty() && OneIn(5)) names.push_back(names[Below(names.size())]);  // listed twice
  return names;
}

GeneratedFile ConfigGenerator::File(int items) {
  // The elements first: group elements (a name may come back), each with
  // app key elements (a name may come back within the group too).
  struct KeyElement {
    std::size_t group;  // index into group elements
    std::string name;
    std::vector<std::size_t> items;
  };
  std::vector<std::string> groups;
  std::vector<KeyElement> keys;
  for (std::size_t g = 1 + Below(12); g > 0; --g) {
    groups.push_back(PickGroup());
    for (std::size_t k = 1 + Below(6); k > 0; --k)
      keys.push_back({groups.size() - 1, PickAppKey(), {}});
  }
  // Items go to a few crowded app key elements a quarter of the time, so
  // that those pass 64 items in larger files.
  const std::size_t crowded = 1 + Below(2);
  for (int i = 0; i < items; ++i) {
    std::size_t k = OneIn(4) ? Below(std::min(crowded, keys.size())) : Below(keys.size());
    keys[k].items.push_back(static_cast<std::size_t>(i));
  }

  GeneratedFile file;
  std::string& xml = file.xml;
  if (OneIn(2)) xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<Config>\n";
  if (OneIn(4)) xml += "  <!-- generated -->\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    xml += "  <" + groups[g] + ">\n";
    for (const KeyElement& key : keys) {
      if (key.group != g) continue;
      xml += "    <" + key.name + ">";
      if (OneIn(8)) xml += "text the loader skips";
      for (std::size_t unused : key.items) {
        (void)unused;
        GeneratedItem item{groups[g], key.name, {}};
        internal::AppEntry& entry = item.entry;
        const bool long_tag = OneIn(3);
        xml += long_tag ? "<Item>" : "\n      <I>";
        // The parts in any order: a later App replaces every field, lists of
        // one kind add up.
        std::vector<int> parts;
        for (std::size_t n = OneIn(10) ? 0 : 1 + (OneIn(15) ? 1 : 0); n > 0; --n)
          parts.push_back(0);
        for (std::size_t n = Below(3) + (OneIn(6) ? 1 : 0); n > 0; --n) parts.push_back(1);
        for (std::size_t n = OneIn(3) ? 1 + Below(2) : 0; n > 0; --n) parts.push_back(2);
        if (OneIn(10)) parts.push_back(3);
        std::shuffle(parts.begin(), parts.end(), engine_);
        for (int part : parts) {
          if (part == 0) {
            // Every field the element does not give reads as its default.
            internal::AppEntry fresh;
            fresh.meta_list = std::move(entry.meta_list);
            fresh.ex_meta_list = std::move(entry.ex_meta_list);
            entry = std::move(fresh);
            xml += "<App";
            if (!OneIn(8)) {
              entry.id = static_cast<int32_t>(Below(100000)) - (OneIn(20) ? 50000 : 0);
              xml += " id=\"" + std::to_string(entry.id) + "\"";
            }
            if (!OneIn(6)) {
              entry.des = OneIn(4)
                              ? "M\xC3\xA9t\xC3\xA9o & \"news\" <" + std::to_string(next_id_) + ">"
                              : "app " + std::to_string(next_id_);
              xml += " des=\"" + Escaped(entry.des) + "\"";
            }
            if (!OneIn(3)) {
              entry.name = "App" + std::to_string(next_id_);
              xml += " name=\"" + entry.name + "\"";
            }
            if (OneIn(2)) {
              entry.view = OneIn(2) ? "main" : "compose";
              xml += " view=\"" + entry.view + "\"";
            }
            if (!OneIn(4)) {
              entry.disptype = static_cast<int32_t>(Below(5));
              xml += " disptype=\"" + std::to_string(entry.disptype) + "\"";
            }
            xml += "/>";
            ++next_id_;
          } else if (part == 3) {
            xml += "<Note>skipped<MetaList><Hidden/></MetaList></Note>";
          } else {
            std::vector<std::string>& list = part == 1 ? entry.meta_list : entry.ex_meta_list;
            const char* tag = part == 1 ? "MetaList" : "ExMetaList";
            std::vector<std::string> names = NameList();
            xml += std::string("<") + tag + ">";
            for (const std::string& name : names) {
              xml += OneIn(6) ? "<" + name + "></" + name + ">" : "<" + name + "/>";
              if (OneIn(10)) xml += "<!-- c -->";
              list.push_back(name);
            }
            xml += std::string("</") + tag + ">";
          }
        }
        xml += long_tag ? "</Item>" : "</I>";
        file.items.push_back(std::move(item));
      }
      xml += "\n    </" + key.name + ">\n";
    }
    xml += "  </" + groups[g] + ">\n";
  }
  xml += "</Config>\n";
  return file;
}

GeneratedItem ConfigGenerator::CodeItem(AppHandler handler) {
  GeneratedItem item{PickGroup(), PickAppKey(), {}};
  item.entry.disptype = internal::kCodeHandlerType;
  item.entry.handler = handler;
  item.entry.des = "code " + std::to_string(next_id_++);
  item.entry.meta_list = NameList();
  return item;
}

DataValue ConfigGenerator::Value(int depth) {
  switch (depth > 1 ? 0 : Below(3)) {
    case 0:
      return DataValue("v");
    case 1: {
      DataValue table;
      table.ensureArray();
      for (std::size_t i = Below(3); i > 0; --i) table.member(Pick(SubNames())) = Value(depth + 1);
      return table;
    }
    default: {
      DataValue list;
      list.ensureArray();
      for (std::size_t i = Below(3); i > 0; --i) {
        DataValue& element = list.at(static_cast<uint32_t>(list.size()));
        element.member(Pick(SubNames())) = Value(depth + 1);
      }
      return list;
    }
  }
}

DataValue ConfigGenerator::ActionQuery() {
  DataValue query;
  query.ensureArray();
  if (!OneIn(5)) {
    for (std::size_t i = 1 + Below(4); i > 0; --i) query.member(PickName()) = Value(0);
  }
  if (OneIn(4)) {
    for (std::size_t i = 1 + Below(3); i > 0; --i)
      query.at(static_cast<uint32_t>(query.size())).member(PickName()) = Value(1);
  }
  return query;
}

DataValue ConfigGenerator::ContextItem() {
  DataValue item;
  switch (Below(5)) {
    case 0:
      item.member("Type") = DataValue(PickGroup());
      break;
    case 1:
      item.member("Type") = DataValue(PickGroup() + "." + PickAppKey());
      break;
    case 2:
      item.member("Type") = DataValue("Nope." + PickAppKey());
      break;
    default: {
      // Mostly a group and app key that hold entries, as a client asks.
      item.member("Type") = DataValue(OneIn(2) ? PickGroup() : PickGroup() + "." + PickAppKey());
    }
  }
  item.member("Value") = ActionQuery();
  return item;
}

DataValue ConfigGenerator::ContextQuery() {
  if (OneIn(6)) return ActionQuery();  // no Context: the fallback answers
  DataValue query;
  DataValue& context = query.member("Context");
  context.ensureArray();
  if (!OneIn(4)) {
    DataValue item = ContextItem();
    for (const auto& [key, value] : item.members()) context.member(key) = value;
  }
  if (OneIn(3)) {
    for (std::size_t i = 1 + Below(3); i > 0; --i)
      context.at(static_cast<uint32_t>(context.size())) = ContextItem();
  }
  if (OneIn(4)) query.member(PickName()) = Value(1);  // names the fallback reads too
  return query;
}

}  // namespace tessel::testing
