#include "module/config_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_bytes.h"
#include "module/entry/attribute_number.h"
#include "nimbo/vrk_xml.h"

namespace tessel::internal {

namespace {

// The parser and the document's top element, freed in that order's reverse
// (top element first) also when filing an entry throws.
class XmlDocument {
 public:
  // A parser that cannot be made is out of memory, not an empty file: the
  // load fails as such, and a later call tries again.
  XmlDocument() : parser_(vrkCreateXMLParser()) {
    if (parser_ == nullptr) throw std::bad_alloc();
  }
  ~XmlDocument() {
    vrkDeleteXMLTag(top_);
    vrkDeleteXMLParser(parser_);
  }
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  HVRKXMLTAG Parse(const void* bytes, uint32_t length) {
    vrkParserXMLBuffer(parser_, bytes, length, VRK_XML_UTF8);
    top_ = vrkGetParserXML(parser_, VRK_XML_OWNED);
    return top_;
  }

 private:
  HVRKXMLPARSER parser_;
  HVRKXMLTAG top_ = nullptr;
};

// An element taken as a handle of its own, freed with every handle taken
// under it when the scope ends: the handles of one app key's items, never
// the file's, are alive at a time.
class OwnedTag {
 public:
  OwnedTag(HVRKXMLTAG parent, int index) : tag_(vrkGetXMLTagSubTag(parent, index, VRK_XML_OWNED)) {}
  ~OwnedTag() { vrkDeleteXMLTag(tag_); }
  OwnedTag(const OwnedTag&) = delete;
  OwnedTag& operator=(const OwnedTag&) = delete;

  HVRKXMLTAG get() const { return tag_; }

 private:
  HVRKXMLTAG tag_;
};

int SubTagCount(HVRKXMLTAG tag) {
  return vrkGetXMLTagSubTagCount(tag);
}
HVRKXMLTAG SubTag(HVRKXMLTAG tag, int index) {
  return vrkGetXMLTagSubTag(tag, index, VRK_XML_BORROWED);
}
bool NameIs(HVRKXMLTAG tag, const char* name) {
  return std::strcmp(vrkGetXMLTagName(tag), name) == 0;
}

// An absent attribute reads as empty.
std::string_view AttrText(HVRKXMLTAG tag, const char* name) {
  const char* value = vrkGetXMLTagAttr(tag, name);
  return value ? std::string_view(value) : std::string_view();
}

// An absent attribute reads as 0.
int32_t AttrNumber(HVRKXMLTAG tag, const char* name) {
  const char* value = vrkGetXMLTagAttr(tag, name);
  return value ? ReadAttributeNumber(value).value : 0;
}

// Every attribute of "App" sets its field; an absent one sets the default.
void ReadApp(HVRKXMLTAG app, AppEntryView& entry) {
  entry.id = AttrNumber(app, "id");
  entry.des = AttrText(app, "des");
  entry.name = AttrText(app, "name");
  entry.view = AttrText(app, "view");
  entry.disptype = AttrNumber(app, "disptype");
}

void ReadNames(HVRKXMLTAG list, std::vector<std::string_view>& names) {
  int count = SubTagCount(list);
  names.reserve(names.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.emplace_back(vrkGetXMLTagName(SubTag(list, i)));
}

// An item read as views of the tree's texts, valid while the item's handle
// lives. The name lists are the loader's, reused from item to item, so that
// reading an item allocates nothing once they have grown.
class ItemReader {
 public:
  const AppEntryView& Read(HVRKXMLTAG item) {
    meta_.clear();
    ex_meta_.clear();
    entry_ = AppEntryView();
    int count = SubTagCount(item);
    for (int i = 0; i < count; ++i) {
      HVRKXMLTAG part = SubTag(item, i);
      if (NameIs(part, "App")) {
        ReadApp(part, entry_);
      } else if (NameIs(part, "MetaList")) {
        ReadNames(part, meta_);
      } else if (NameIs(part, "ExMetaList")) {
        ReadNames(part, ex_meta_);
      }
    }
    entry_.meta_list = meta_;
    entry_.ex_meta_list = ex_meta_;
    return entry_;
  }

 private:
  std::vector<std::string_view> meta_;
  std::vector<std::string_view> ex_meta_;
  AppEntryView entry_;
};

}  // namespace

void LoadMetaAppConfig(std::string_view path, AppRegistry& registry, size_t& filed) {
  std::optional<XmlDocument> document;
  HVRKXMLTAG top = nullptr;
  {
    const FileBytes file(path);
    if (!file.opened()) return;
    document.emplace();
    top = document->Parse(file.data(), file.size());
  }  // the file's bytes go before the entries come: the parser copied what it needs

  size_t seen = 0;
  ItemReader reader;
  // The index orders the file's items once, at the end.
  AppRegistry::BulkRegistration bulk(registry);
  int group_count = SubTagCount(top);
  for (int g = 0; g < group_count; ++g) {
    HVRKXMLTAG group = SubTag(top, g);
    // Names stay valid while their handles live: the registry copies them.
    const std::string_view group_name = vrkGetXMLTagName(group);
    int key_count = SubTagCount(group);
    for (int k = 0; k < key_count; ++k) {
      const OwnedTag app_key(group, k);
      const std::string_view key_name = vrkGetXMLTagName(app_key.get());
      int item_count = SubTagCount(app_key.get());
      const size_t skipped = filed > seen ? std::min(filed - seen, size_t(item_count)) : 0;
      bulk.ExpectEntries(static_cast<size_t>(item_count) - skipped);
      for (int i = 0; i < item_count; ++i) {
        // Items an earlier, interrupted load already filed are not filed twice.
        if (seen++ < filed) continue;
        const OwnedTag item(app_key.get(), i);
        // The registry copies the item's texts while its handle lives.
        registry.Register(group_name, key_name, reader.Read(item.get()));
        ++filed;
      }
    }
  }
  // The tree goes before the index orders what came in, so that the two are
  // never held at once.
  document.reset();
}

void LoadMetaAppConfig(std::string_view path, AppRegistry& registry) {
  size_t filed = 0;
  LoadMetaAppConfig(path, registry, filed);
}

}  // namespace tessel::internal
