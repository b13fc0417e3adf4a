#include "config_check.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>

#include "config_xml.h"
#include "json/text_position.h"

namespace tessel::cli {

namespace {

constexpr std::array<std::string_view, 5> kAppAttributes = {"id", "des", "name", "view",
                                                            "disptype"};
constexpr std::array<std::string_view, 3> kItemElements = {"App", "MetaList", "ExMetaList"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& known) {
  for (std::string_view k : known) {
    if (k == name) return true;
  }
  return false;
}

// "; did you mean "X"?" when a known name differs only in letter case.
template <std::size_t N>
std::string Suggestion(std::string_view name, const std::array<std::string_view, N>& known) {
  for (std::string_view k : known) {
    if (EqualIgnoringCase(k, name)) return "; did you mean \"" + std::string(k) + "\"?";
  }
  return {};
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}

DataValue StringList(const std::vector<std::string>& names) {
  DataValue list;
  list.ensureArray();
  uint32_t i = 0;
  for (const std::string& name : names) list.at(i++) = DataValue(std::string_view(name));
  return list;
}

// How deep the linter reads below the top element: group, app key, item,
// the item's "App" and lists, the names in a list.
constexpr std::size_t kReadDepth = 5;

class Checker {
 public:
  explicit Checker(std::string_view bytes) : bytes_(bytes) {}

  ConfigCheck Run() {
    ConfigXml xml = ReadConfigXml(bytes_, kReadDepth);
    if (xml.error) {
      internal::TextPosition at = internal::PositionOf(bytes_, xml.error->offset);
      result_.error = CheckFinding{at.line, at.column, std::move(xml.error->message)};
      return std::move(result_);
    }
    result_.groups.ensureArray();
    const ConfigXmlElement& top = xml.topElements.front();
    for (std::size_t i = 1; i < xml.topElements.size(); ++i) {
      Warn(xml.topElements[i], "a second top element <" + xml.topElements[i].name +
                                   "> is ignored: only the first one is read");
    }
    if (top.children.empty()) {
      Warn(top, "the top element holds no group: the file registers nothing");
    }
    for (const ConfigXmlElement& group : top.children) CheckGroup(group);
    std::stable_sort(result_.warnings.begin(), result_.warnings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    return std::move(result_);
  }

 private:
  std::size_t LineOf(const ConfigXmlElement& element) const {
    return internal::PositionOf(bytes_, element.offset).line;
  }

  void Warn(const ConfigXmlElement& element, std::string message) {
    result_.warnings.push_back(CheckFinding{LineOf(element), 0, std::move(message)});
  }

  void CheckGroup(const ConfigXmlElement& group) {
    if (group.children.empty()) {
      Warn(group, "group " + Quoted(group.name) + " holds no app key: it registers nothing");
    }
    if (group.name.find('.') != std::string::npos) {
      Warn(group, "group " + Quoted(group.name) +
                      " has a dot in its name: a context search \"Type\" and a meta list "
                      "query read the text before the first dot as the group, so they cannot "
                      "name it");
    }
    for (const ConfigXmlElement& appKey : group.children) {
      if (appKey.children.empty()) {
        Warn(appKey, "app key " + Quoted(appKey.name) + " of group " + Quoted(group.name) +
                         " holds no item: it registers nothing");
      }
      for (const ConfigXmlElement& item : appKey.children) CheckItem(group.name, appKey.name, item);
    }
  }

  // Reads "id" or "disptype" as the loader does, warning when the text is
  // not entirely a number.
  int32_t NumberAttribute(const ConfigXmlElement& app, std::string_view name, bool& present) {
    const std::string* text = app.attribute(name);
    present = text != nullptr;
    if (text == nullptr) return 0;
    AttributeNumber number = ReadAttributeNumber(*text);
    if (number.outOfRange) {
      Warn(app, Quoted(name) + " " + Quoted(*text) + " does not fit a 32-bit number; it reads as " +
                    std::to_string(number.value));
    } else if (!number.whole) {
      Warn(app, Quoted(name) + " " + Quoted(*text) + " is not a whole number; it reads as " +
                    std::to_string(number.value));
    }
    return number.value;
  }

  static std::string TextAttribute(const ConfigXmlElement& app, std::string_view name) {
    const std::string* text = app.attribute(name);
    return text != nullptr ? *text : std::string();
  }

  void CheckAppAttributes(const ConfigXmlElement& app) {
    std::set<std::string, std::less<>> seen;
    for (const ConfigXmlAttribute& attribute : app.attributes) {
      std::string_view name = attribute.name;
      if (!seen.insert(attribute.name).second) {
        if (IsOneOf(name, kAppAttributes)) {
          Warn(app, "attribute " + Quoted(name) + " is given twice; the first one counts");
        }
        continue;
      }
      if (!IsOneOf(name, kAppAttributes)) {
        Warn(app, "attribute " + Quoted(name) + " of \"App\" is ignored" +
                      Suggestion(name, kAppAttributes));
      }
    }
  }

  void AppendNames(const ConfigXmlElement& list, std::vector<std::string>& names) {
    for (const ConfigXmlElement& meta : list.children) {
      for (const std::string& earlier : names) {
        if (earlier == meta.name) {
          Warn(meta, Quoted(meta.name) + " is listed twice in the " + list.name + " of this item");
          break;
        }
      }
      names.push_back(meta.name);
    }
  }

  void CheckItem(std::string_view group, std::string_view appKey, const ConfigXmlElement& item) {
    DataValue entry;
    entry.ensureArray();
    entry.member("line") = DataValue(static_cast<int32_t>(LineOf(item)));
    int32_t id = 0;
    int32_t disptype = 0;
    bool explicitId = false;
    std::string des, name, view;
    std::vector<std::string> metaList, exMetaList;
    std::size_t apps = 0;
    const ConfigXmlElement* lastApp = nullptr;
    for (const ConfigXmlElement& child : item.children) {
      if (child.name == "App") {
        if (++apps > 1) {
          Warn(child, "another \"App\" in the same item: the last one sets all five fields");
        }
        CheckAppAttributes(child);
        bool present = false;
        id = NumberAttribute(child, "id", explicitId);
        disptype = NumberAttribute(child, "disptype", present);
        des = TextAttribute(child, "des");
        name = TextAttribute(child, "name");
        view = TextAttribute(child, "view");
        lastApp = &child;
      } else if (child.name == "MetaList") {
        AppendNames(child, metaList);
      } else if (child.name == "ExMetaList") {
        AppendNames(child, exMetaList);
      } else {
        Warn(child, "element " + Quoted(child.name) +
                        " in an item is ignored (an item holds \"App\", \"MetaList\" and "
                        "\"ExMetaList\")" +
                        Suggestion(child.name, kItemElements));
      }
    }
    if (apps == 0) {
      Warn(item, "item <" + item.name +
                     "> has no \"App\": its id and disptype are 0 and its texts empty");
    }
    if (disptype == 3) {
      Warn(*lastApp,
           "\"disptype\" 3 is for apps served by a code handler, which a "
           "configuration file cannot give: requests for this app do nothing");
    }
    if (explicitId) {
      auto [earlier, fresh] = idLines_.emplace(id, LineOf(item));
      if (!fresh) {
        Warn(item, "id " + std::to_string(id) + " is also the id of the item at line " +
                       std::to_string(earlier->second));
      }
    }
    if (metaList.empty()) {
      Warn(item, std::string("no search can find this item: its MetaList is empty") +
                     (exMetaList.empty() ? "" : " (ExMetaList takes no part in searches)"));
    }
    entry.member("id") = DataValue(id);
    entry.member("des") = DataValue(std::string_view(des));
    entry.member("name") = DataValue(std::string_view(name));
    entry.member("view") = DataValue(std::string_view(view));
    entry.member("disptype") = DataValue(disptype);
    entry.member("metaList") = StringList(metaList);
    entry.member("exMetaList") = StringList(exMetaList);
    DataValue& entries = result_.groups.member(group).member(appKey);
    entries.at(static_cast<uint32_t>(entries.size())) = std::move(entry);
    ++result_.itemCount;
  }

  std::string_view bytes_;
  ConfigCheck result_;
  std::map<int32_t, std::size_t> idLines_;
};

}  // namespace

AttributeNumber ReadAttributeNumber(std::string_view text) noexcept {
  AttributeNumber number;
  std::size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t digitsStart = i;
  int64_t magnitude = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  bool hasDigits = i > digitsStart;
  number.whole = hasDigits && i == text.size();
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) {
    number.outOfRange = true;
    value = std::numeric_limits<int32_t>::max();
  } else if (value < std::numeric_limits<int32_t>::min()) {
    number.outOfRange = true;
    value = std::numeric_limits<int32_t>::min();
  }
  number.value = static_cast<int32_t>(value);
  return number;
}

ConfigCheck CheckMetaAppConfig(std::string_view bytes) {
  return Checker(bytes).Run();
}

DataValue ConfigCheckReport(const ConfigCheck& check, std::string_view fileName) {
  DataValue report;
  report.member("file") = DataValue(fileName);
  report.member("wellFormed") = DataValue(!check.error.has_value());
  if (check.error) {
    DataValue& error = report.member("error");
    error.member("line") = DataValue(static_cast<int32_t>(check.error->line));
    error.member("column") = DataValue(static_cast<int32_t>(check.error->column));
    error.member("message") = DataValue(std::string_view(check.error->message));
    return report;
  }
  report.member("groups") = check.groups;
  report.member("items") = DataValue(static_cast<int32_t>(check.itemCount));
  DataValue& warnings = report.member("warnings");
  warnings.ensureArray();
  uint32_t i = 0;
  for (const CheckFinding& finding : check.warnings) {
    DataValue& warning = warnings.at(i++);
    warning.member("line") = DataValue(static_cast<int32_t>(finding.line));
    warning.member("message") = DataValue(std::string_view(finding.message));
  }
  return report;
}

}  // namespace tessel::cli
