#include "module/config_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "host/zy_ref.h"
#include "module/module_state.h"
#include "nimbo/vrk_xml.h"
#include "nimbo/zy_convert.h"
#include "nimbo/zy_file.h"
#include "nimbo/zy_fs.h"

namespace tessel {

namespace {

// The parser and the document's top element, freed in that order's reverse
// (top element first) also when filing an entry throws.
class XmlDocument {
 public:
  XmlDocument() : parser_(vrkCreateXMLParser()) {}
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

int SubTagCount(HVRKXMLTAG tag) {
  return vrkGetXMLTagSubTagCount(tag);
}
HVRKXMLTAG SubTag(HVRKXMLTAG tag, int index) {
  return vrkGetXMLTagSubTag(tag, index, VRK_XML_BORROWED);
}
bool NameIs(HVRKXMLTAG tag, const char* name) {
  return std::strcmp(vrkGetXMLTagName(tag), name) == 0;
}

std::string AttrText(HVRKXMLTAG tag, const char* name) {
  const char* value = vrkGetXMLTagAttr(tag, name);
  return value ? std::string(value) : std::string();
}

// Every attribute of "App" sets its field; an absent one sets the default.
void ReadApp(HVRKXMLTAG app, AppEntry& entry) {
  entry.id = ReadAttributeNumber(vrkGetXMLTagAttr(app, "id"));
  entry.des = AttrText(app, "des");
  entry.name = AttrText(app, "name");
  entry.view = AttrText(app, "view");
  entry.disptype = ReadAttributeNumber(vrkGetXMLTagAttr(app, "disptype"));
}

void ReadNames(HVRKXMLTAG list, std::vector<std::string>& names) {
  int count = SubTagCount(list);
  names.reserve(names.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.emplace_back(vrkGetXMLTagName(SubTag(list, i)));
}

AppEntry ReadItem(HVRKXMLTAG item) {
  AppEntry entry;
  int count = SubTagCount(item);
  for (int i = 0; i < count; ++i) {
    HVRKXMLTAG part = SubTag(item, i);
    if (NameIs(part, "App")) {
      ReadApp(part, entry);
    } else if (NameIs(part, "MetaList")) {
      ReadNames(part, entry.MetaList);
    } else if (NameIs(part, "ExMetaList")) {
      ReadNames(part, entry.ExMetaList);
    }
  }
  return entry;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t ReadAttributeNumber(const char* text) {
  if (text == nullptr) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // The magnitude stops growing just past the 32-bit range.
  constexpr int64_t kCap = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    magnitude = std::min(magnitude * 10 + (*text - '0'), kCap);
  int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void LoadMetaAppConfig(std::string_view path, AppRegistry& registry) {
  CZyStringW wide_path = Util::Convert::Utf8ToWS(std::string(path).c_str(), -1);
  ZyRef<IZyFile> file;
  FS::CreateFileW(wide_path, ZY_FILE_OPEN_READ, file.out());
  if (!file) return;

  ZyRef<IZyBuffer> buffer;
  file->ReadAll(buffer.out());
  file->Close();

  XmlDocument document;
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (buffer) {
    buffer->GetBuffer(&bytes);
    buffer->GetLength(&length);
  }
  HVRKXMLTAG top = document.Parse(bytes, length);

  int group_count = SubTagCount(top);
  for (int g = 0; g < group_count; ++g) {
    HVRKXMLTAG group = SubTag(top, g);
    std::string group_name = vrkGetXMLTagName(group);
    int key_count = SubTagCount(group);
    for (int k = 0; k < key_count; ++k) {
      HVRKXMLTAG app_key = SubTag(group, k);
      std::string key_name = vrkGetXMLTagName(app_key);
      int item_count = SubTagCount(app_key);
      for (int i = 0; i < item_count; ++i)
        registry.Register(group_name, key_name, ReadItem(SubTag(app_key, i)));
    }
  }
}

void ModuleState::LoadMetaAppConfig(std::string_view path) {
  tessel::LoadMetaAppConfig(path, registry());
}

}  // namespace tessel
