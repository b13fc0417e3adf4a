#include "check/config_check.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "check/config_xml.h"
#include "check/source_excerpt.h"
#include "check/unreachable_items.h"
#include "check/xml_fault_hint.h"
#include "did_you_mean/did_you_mean.h"
#include "lookup/package_path.h"
#include "module/entry/attribute_number.h"
#include "xml/xml_document.h"
#include "xml/xml_events.h"
#include "xml/xml_fault.h"
#include "xml/xml_space.h"
#include "xml/xml_text_position.h"

namespace tessel::cli {

using nimbo::internal::IsXmlSpace;
using nimbo::internal::XmlPositionOf;
using nimbo::internal::XmlTextPosition;
using nimbo::internal::XmlTextPositions;

namespace {

constexpr std::array<std::string_view, 5> kAppAttributes = {"id", "des", "name", "view",
                                                            "disptype"};
constexpr std::array<std::string_view, 3> kItemParts = {"App", "MetaList", "ExMetaList"};

// The app the module registers before anything else: it takes its action
// first in its app key.
constexpr std::string_view kBuiltInGroup = "Global";
constexpr std::string_view kBuiltInAppKey = "NimboBrowser";
constexpr std::string_view kBuiltInAction = "OpenUrl";

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& known) {
  return std::find(known.begin(), known.end(), name) != known.end();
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

// Where each attribute name of a start tag begins, given the offset of the
// element's name in a document the parser has accepted. Empty when the text
// there does not read as a start tag.
std::vector<std::size_t> AttributeOffsets(std::string_view text, std::size_t name_offset) {
  std::vector<std::size_t> offsets;
  std::size_t i = name_offset;
  if (i < text.size() && text[i] == '<') ++i;
  auto skip_name = [&] {
    while (i < text.size() && !IsXmlSpace(text[i]) && text[i] != '=' && text[i] != '/' &&
           text[i] != '>')
      ++i;
  };
  auto skip_space = [&] {
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
  };
  skip_name();
  for (;;) {
    skip_space();
    if (i >= text.size()) return {};
    if (text[i] == '/' || text[i] == '>') return offsets;
    offsets.push_back(i);
    skip_name();
    skip_space();
    if (i >= text.size() || text[i] != '=') return {};
    ++i;
    skip_space();
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return {};
    const std::size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) return {};
    i = close + 1;
  }
}

// A finding before its position is known: positions are worked out in one
// pass over the file at the end.
struct PendingDiagnostic {
  std::size_t offset;
  std::size_t sequence;  // the order of findings at one offset
  Severity severity;
  std::string message;
};

// Names as small numbers, each stored once: the meta names that items
// list repeat across a file.
class NameNumbers {
 public:
  std::uint32_t Of(std::string_view name) {
    auto it = numbers_.find(name);
    if (it != numbers_.end()) return it->second;
    const auto number = static_cast<std::uint32_t>(numbers_.size());
    numbers_.emplace(std::string(name), number);
    return number;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> numbers_;
};

// The file is read as a stream of elements: the levels above an item keep
// what their findings need (a name, a count, the misplaced parts among
// their children), an item is read whole and checked when it ends, and what
// the checks over the whole file need of each item (its names for
// reachability, its id) is kept compactly.
class Checker : public nimbo::internal::XmlEventHandler {
 public:
  Checker(std::string_view bytes, CheckedItems kept)
      : bytes_(bytes), kept_(kept), item_positions_(bytes) {
    built_in_action_ = names_.Of(kBuiltInAction);
  }

  // Reads the file as the parser streams it; false when the parser leaves
  // it to the whole parse (ReadWhole, on a fresh checker).
  bool Stream() { return nimbo::internal::StreamXmlDocument(bytes_, *this); }

  ConfigCheck ReadWhole() {
    nimbo::internal::XmlParseResult parsed =
        nimbo::internal::ParseXmlDocument(bytes_.data(), bytes_.size(), false);
    if (parsed.document == nullptr) {
      ReportMalformed(std::move(parsed.error));
      return std::move(result_);
    }
    nimbo::internal::ReplayXmlDocument(*parsed.document, *this);
    parsed.document = nullptr;
    return Finish();
  }

  ConfigCheck Finish() {
    CheckDuplicateIds();
    CheckReachability();
    ResolvePositions();
    return std::move(result_);
  }

  void Open(std::string_view name, std::size_t tag,
            std::span<const nimbo::internal::XmlAttribute> attributes) override {
    const std::size_t depth = depth_++;
    const std::size_t offset = tag + 1;  // past the '<'
    switch (depth) {
      case 0:
        top_ = FrameOf({}, offset);
        return;
      case 1:
        OpenChild(top_, group_, name, offset);
        return;
      case 2:
        OpenChild(group_, key_, name, offset);
        return;
      case 3:
        if (key_.children++ == 0) OpenAppKey();
        item_misplaced_ = key_.parts.Add(name, offset);
        quiet_ += item_misplaced_ ? 1 : 0;
        item_.children.clear();
        Fill(item_, name, offset, attributes);
        return;
      case 4:
        Fill(item_.children.emplace_back(), name, offset, attributes);
        return;
      case kReadDepth:
        Fill(item_.children.back().children.emplace_back(), name, offset, attributes);
        return;
      default:
        return;  // below what the linter reads
    }
  }

  void Close() override {
    switch (--depth_) {
      case 0:
        if (top_.children == 0) {
          Report(top_.offset, Severity::kWarning,
                 "the top element holds no group: the file registers nothing");
        }
        WarnMisplacedParts(top_.parts, Level::kGroup);
        return;
      case 1:
        CloseGroup();
        quiet_ -= group_.misplaced ? 1 : 0;
        return;
      case 2:
        CloseAppKey();
        quiet_ -= key_.misplaced ? 1 : 0;
        return;
      case 3:
        CheckItem(item_);
        quiet_ -= item_misplaced_ ? 1 : 0;
        return;
      default:
        return;
    }
  }

 private:
  // Lists of names are short: a scan finds repeats in them, and a set takes
  // over for long ones.
  static constexpr std::size_t kScannedNames = 16;

  // How deep the linter reads below the top element: group, app key, item,
  // the item's "App" and lists, the names in a list.
  static constexpr std::size_t kReadDepth = 5;

  // The "App", "MetaList" and "ExMetaList" among an element's children:
  // the first one's offset, and their names, each once, in file order.
  struct MisplacedParts {
    std::size_t first = 0;
    std::vector<std::string_view> names;  // kItemParts' own

    // Whether `name` is one of them.
    bool Add(std::string_view name, std::size_t offset) {
      const auto part = std::find(kItemParts.begin(), kItemParts.end(), name);
      if (part == kItemParts.end()) return false;
      if (names.empty()) first = offset;
      if (std::find(names.begin(), names.end(), *part) == names.end()) names.push_back(*part);
      return true;
    }
  };

  // An open element above the items: the top element, a group, an app key.
  struct Frame {
    std::string name;
    std::size_t offset = 0;
    std::size_t children = 0;
    bool misplaced = false;  // an item part read as this level
    MisplacedParts parts;    // among its children
  };

  static Frame FrameOf(std::string_view name, std::size_t offset) {
    Frame frame;
    frame.name.assign(name);
    frame.offset = offset;
    return frame;
  }

  // A group under the root, or an app key under its group: counted by its
  // parent; a misplaced item part read as this level silences the findings
  // inside it.
  void OpenChild(Frame& parent, Frame& child, std::string_view name, std::size_t offset) {
    ++parent.children;
    child = FrameOf(name, offset);
    child.misplaced = parent.parts.Add(name, offset);
    quiet_ += child.misplaced ? 1 : 0;
  }

  // What reachability needs of every item, in file order; app keys and
  // meta names as numbers.
  struct Reachable {
    std::size_t offset;
    std::size_t line;
    std::size_t first_name;  // in meta_numbers_
    std::uint32_t name_count;
    std::uint32_t key;
    bool quiet;
  };

  static void Fill(ConfigXmlElement& element, std::string_view name, std::size_t offset,
                   std::span<const nimbo::internal::XmlAttribute> attributes) {
    element.name.assign(name);
    element.offset = offset;
    element.attributes.clear();
    element.attributes.reserve(attributes.size());
    for (const nimbo::internal::XmlAttribute& a : attributes) {
      element.attributes.push_back(ConfigXmlAttribute{a.name, a.value});
    }
  }

  // The parser's message, placed as the XML library places the load
  // status's: at the offending character when the mistake is one of the
  // common ones (the parser of each build reports its own place near it),
  // else where the parser stopped.
  void ReportMalformed(nimbo::internal::XmlParseError error) {
    result_.well_formed = false;
    const nimbo::internal::XmlErrorPlace place = nimbo::internal::PlaceXmlError(
        bytes_, error.located ? std::optional<std::size_t>(error.offset) : std::nullopt);
    const std::size_t offset = place.offset.value_or(0);
    const XmlTextPosition at = XmlPositionOf(bytes_, offset);
    Diagnostic diagnostic{Severity::kError, at.line, at.column, std::move(error.message), {}, {}};
    if (place.fault) {
      diagnostic.message = XmlFaultMessage(std::move(diagnostic.message), *place.fault);
      diagnostic.hint = XmlFaultHint(bytes_, *place.fault);
    }
    if (place.offset) diagnostic.excerpt = SourceExcerpt(bytes_, offset);
    result_.diagnostics.push_back(std::move(diagnostic));
  }

  void Report(std::size_t offset, Severity severity, std::string message) {
    if (quiet_ > 0) return;
    pending_.push_back(PendingDiagnostic{offset, pending_.size(), severity, std::move(message)});
  }

  // While one lives, the findings of the elements checked are left out:
  // they follow from a mistake already reported.
  class QuietWhile {
   public:
    QuietWhile(int& quiet, bool on) : quiet_(quiet), on_(on) { quiet_ += on_ ? 1 : 0; }
    ~QuietWhile() { quiet_ -= on_ ? 1 : 0; }
    QuietWhile(const QuietWhile&) = delete;
    QuietWhile& operator=(const QuietWhile&) = delete;

   private:
    int& quiet_;
    bool on_;
  };
  void Warn(const ConfigXmlElement& element, std::string message) {
    Report(element.offset, Severity::kWarning, std::move(message));
  }

  // The offset of `app`'s attribute number `index`, else of the element.
  std::size_t AttributeOffset(const ConfigXmlElement& app, std::size_t index) {
    if (attributes_of_ != &app) {  // one scan per element, however many findings
      attribute_offsets_ = AttributeOffsets(bytes_, app.offset);
      attributes_of_ = &app;
    }
    if (attribute_offsets_.size() != app.attributes.size() || index >= attribute_offsets_.size()) {
      return app.offset;
    }
    return attribute_offsets_[index];
  }
  std::size_t AttributeOffset(const ConfigXmlElement& app, std::string_view name) {
    for (std::size_t i = 0; i < app.attributes.size(); ++i) {
      if (app.attributes[i].name == name) return AttributeOffset(app, i);
    }
    return app.offset;
  }

  // The level that a list of sibling elements is read as.
  enum class Level { kGroup, kAppKey, kItem };

  // An "App", "MetaList" or "ExMetaList" among an element's children,
  // above the level where it counts: the levels between are missing. One
  // finding for all of them, at the first, with the fix first; what they
  // cause below is left out (they are checked quietly).
  void WarnMisplacedParts(const MisplacedParts& misplaced, Level level) {
    const std::vector<std::string_view>& names = misplaced.names;
    if (names.empty()) return;
    std::string parts;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) parts += i + 1 == names.size() ? " and " : ", ";
      parts += "<" + std::string(names[i]) + ">";
    }
    const char* missing = level == Level::kItem     ? "an item element is missing: wrap "
                          : level == Level::kAppKey ? "an app key and an item are missing: put "
                                                    : "a group, an app key and an item are "
                                                      "missing: put ";
    const char* where = level == Level::kItem ? " in <Item>...</Item>"
                        : level == Level::kAppKey
                            ? " in <Key><Item>...</Item></Key>"
                            : " in <Group><Key><Item>...</Item></Key></Group>";
    const char* read_as = level == Level::kItem     ? "an item"
                          : level == Level::kAppKey ? "an app key"
                                                    : "a group";
    Report(misplaced.first, Severity::kWarning,
           missing + parts + where +
               " (top element > group > app key > item); here each is read as " + read_as +
               " of its own");
  }

  void CloseGroup() {
    const std::string& name = group_.name;
    if (group_.children == 0) {
      Report(group_.offset, Severity::kWarning,
             "group " + Quoted(name) + " holds no app key: it registers nothing");
    }
    if (name.find('.') != std::string::npos) {
      Report(group_.offset, Severity::kWarning,
             "group " + Quoted(name) +
                 " has a dot in its name: a context search \"Type\" and a meta list "
                 "query read the text before the first dot as the group, so they cannot "
                 "name it");
    }
    WarnMisplacedParts(group_.parts, Level::kAppKey);
  }

  // An app key's first item: where its items go.
  void OpenAppKey() {
    if (kept_ == CheckedItems::kKept) kept_items_ = &result_.groups[group_.name][key_.name];
    std::string both = group_.name;
    both.append(1, '\0').append(key_.name);  // no name holds a zero character
    const auto [it, added] = key_numbers_.emplace(std::move(both), key_numbers_.size());
    if (added) key_built_in_.push_back(group_.name == kBuiltInGroup && key_.name == kBuiltInAppKey);
    key_number_ = it->second;
  }

  void CloseAppKey() {
    if (key_.children == 0) {
      Report(key_.offset, Severity::kWarning,
             "app key " + Quoted(key_.name) + " of group " + Quoted(group_.name) +
                 " holds no item: it registers nothing");
      return;
    }
    WarnMisplacedParts(key_.parts, Level::kItem);
  }

  // Reads "id" or "disptype" as the loader does, warning when the text is
  // not entirely a number.
  int32_t NumberAttribute(const ConfigXmlElement& app, std::string_view name) {
    const std::string* text = app.Attribute(name);
    if (text == nullptr) return 0;
    internal::AttributeNumber number = internal::ReadAttributeNumber(*text);
    if (number.out_of_range) {
      Report(AttributeOffset(app, name), Severity::kWarning,
             Quoted(name) + " " + Quoted(*text) + " does not fit a 32-bit number; it reads as " +
                 std::to_string(number.value));
    } else if (!number.whole) {
      Report(AttributeOffset(app, name), Severity::kWarning,
             Quoted(name) + " " + Quoted(*text) + " is not a whole number; it reads as " +
                 std::to_string(number.value));
    }
    return number.value;
  }

  static std::string TextAttribute(const ConfigXmlElement& app, std::string_view name) {
    const std::string* text = app.Attribute(name);
    return text != nullptr ? *text : std::string();
  }

  // The parser refuses an attribute given twice, so each name comes once.
  void CheckAppAttributes(const ConfigXmlElement& app) {
    for (std::size_t i = 0; i < app.attributes.size(); ++i) {
      std::string_view name = app.attributes[i].name;
      if (!IsOneOf(name, kAppAttributes)) {
        Report(AttributeOffset(app, i), Severity::kWarning,
               "attribute " + Quoted(name) + " of \"App\" is ignored" +
                   DidYouMean(ClosestName(name, kAppAttributes)));
      }
    }
    if (app.Attribute("id") == nullptr) {
      Warn(app, "\"App\" has no \"id\": the app's id reads as 0");
    }
    if (app.Attribute("name") == nullptr) {
      Warn(app,
           "\"App\" has no \"name\": the app's package path reads "
           "\"platformmisc:NimboApp/.app\"");
    }
    for (const ConfigXmlElement& child : app.children) {
      Warn(child, "element <" + child.name +
                      "> inside \"App\" is ignored: the app's fields are attributes of \"App\"");
    }
  }

  void AppendNames(ConfigXmlElement& list, std::vector<std::string>& names,
                   std::unordered_set<std::string>& seen) {
    for (ConfigXmlElement& meta : list.children) {
      bool repeated = false;
      if (names.size() < kScannedNames) {
        repeated = std::find(names.begin(), names.end(), meta.name) != names.end();
      } else {
        if (seen.empty()) seen.insert(names.begin(), names.end());
        repeated = !seen.insert(meta.name).second;
      }
      if (repeated) {
        Warn(meta, Quoted(meta.name) + " is listed twice in the " + list.name + " of this item");
      }
      names.push_back(std::move(meta.name));
    }
  }

  // An item element's name is free ("Item" is only a convention), but an
  // item's own part in its place says that a level is missing.
  void CheckItem(ConfigXmlElement& item) {
    attributes_of_ = nullptr;  // the elements of an item are read into the same places
    CheckedItem entry;
    entry.offset = item.offset;
    entry.line = item_positions_.At(item.offset).line;
    entry.quiet = quiet_ > 0;
    // A misspelt "App" or "MetaList" in an item that lacks it: the finding
    // names the fix and what its absence does, and the absence draws none
    // of its own.
    const auto has = [&item](std::string_view part) {
      return std::any_of(item.children.begin(), item.children.end(),
                         [part](const ConfigXmlElement& child) { return child.name == part; });
    };
    bool app_meant = false;
    bool meta_list_meant = false;
    std::size_t apps = 0;
    const ConfigXmlElement* last_app = nullptr;
    std::unordered_set<std::string> meta_seen, ex_meta_seen;
    for (ConfigXmlElement& child : item.children) {
      if (child.name == "App") {
        if (++apps > 1) {
          Warn(child, "another \"App\" in the same item: the last one sets all five fields");
        }
        CheckAppAttributes(child);
        entry.id = NumberAttribute(child, "id");
        entry.disptype = NumberAttribute(child, "disptype");
        entry.des = TextAttribute(child, "des");
        entry.name = TextAttribute(child, "name");
        entry.view = TextAttribute(child, "view");
        last_app = &child;
      } else if (child.name == "MetaList") {
        AppendNames(child, entry.meta_list, meta_seen);
      } else if (child.name == "ExMetaList") {
        AppendNames(child, entry.ex_meta_list, ex_meta_seen);
      } else {
        const std::optional<std::string_view> meant = ClosestName(child.name, kItemParts);
        std::string consequence;
        if (meant == "App" && !app_meant && !has("App")) {
          app_meant = true;
          consequence =
              " Without an \"App\", the item's id and disptype are 0 and its texts "
              "empty";
        } else if (meant == "MetaList" && !meta_list_meant && !has("MetaList")) {
          meta_list_meant = true;
          consequence = " Without a \"MetaList\", no search can find this item";
        }
        Warn(child, "element " + Quoted(child.name) +
                        " in an item is ignored (an item holds \"App\", \"MetaList\" and "
                        "\"ExMetaList\")" +
                        DidYouMean(ClosestName(child.name, kItemParts)) + consequence);
      }
    }
    if (last_app == nullptr) {
      if (!app_meant) {
        Warn(item, "item <" + item.name +
                       "> has no \"App\": its id and disptype are 0 and its texts empty");
      }
    } else {
      CheckAppFields(entry, *last_app);
    }
    if (entry.meta_list.empty() && !meta_list_meant) {
      Warn(item, std::string("no search can find this item: its MetaList is empty") +
                     (entry.ex_meta_list.empty() ? "" : " (ExMetaList takes no part in searches)"));
    }
    ++result_.item_count;
    Reachable reachable{entry.offset, entry.line, meta_numbers_.size(), 0,
                        key_number_,  entry.quiet};
    for (const std::string& name : entry.meta_list) meta_numbers_.push_back(names_.Of(name));
    reachable.name_count = static_cast<std::uint32_t>(meta_numbers_.size() - reachable.first_name);
    reachables_.push_back(reachable);
    if (kept_items_ != nullptr) kept_items_->push_back(std::move(entry));
  }

  // What the last "App" of an item gives, read as the loader reads it.
  void CheckAppFields(const CheckedItem& entry, const ConfigXmlElement& app) {
    if (app.Attribute("name") != nullptr) {
      std::string reason = RefusedAppNameReason(entry.name);
      if (!reason.empty()) {
        Report(
            AttributeOffset(app, "name"), Severity::kError,
            "every request for this app is refused: its name " + Quoted(entry.name) + " " + reason);
      }
    }
    if (entry.disptype == 3) {
      Report(app.Attribute("disptype") ? AttributeOffset(app, "disptype") : app.offset,
             Severity::kWarning,
             "\"disptype\" 3 is for apps served by a code handler, which a "
             "configuration file cannot give: requests for this app do nothing");
    }
    if (app.Attribute("id") != nullptr) {
      given_ids_.push_back(GivenId{entry.id, reachables_.size()});  // the item's, next
    }
  }

  // An id given to several items: each after the first is warned.
  void CheckDuplicateIds() {
    // In file order among equal ids: items come in file order.
    std::sort(given_ids_.begin(), given_ids_.end(), [](const GivenId& a, const GivenId& b) {
      return a.id != b.id ? a.id < b.id : a.item < b.item;
    });
    for (std::size_t i = 1; i < given_ids_.size(); ++i) {
      std::size_t first = i - 1;
      while (i < given_ids_.size() && given_ids_[i].id == given_ids_[first].id) {
        Report(reachables_[given_ids_[i].item].offset, Severity::kWarning,
               "id " + std::to_string(given_ids_[i].id) + " is also the id of the item at line " +
                   std::to_string(reachables_[given_ids_[first].item].line));
        ++i;
      }
    }
  }

  // Items that no query can return: each of their names always goes to an
  // earlier item of the same app key first.
  void CheckReachability() {
    // The items of each app key, in file order.
    std::vector<std::size_t> first(key_built_in_.size() + 1, 0);
    for (const Reachable& item : reachables_) ++first[item.key + 1];
    for (std::size_t k = 0; k < key_built_in_.size(); ++k) first[k + 1] += first[k];
    std::vector<std::size_t> order(reachables_.size());
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < reachables_.size(); ++i) order[filled[reachables_[i].key]++] = i;
    for (std::size_t k = 0; k < key_built_in_.size(); ++k) {
      CheckReachability(key_built_in_[k], std::span<const std::size_t>(order).subspan(
                                              first[k], first[k + 1] - first[k]));
    }
  }

  // An item's meta names, as numbers.
  struct NameRun {
    std::deque<std::uint32_t>::const_iterator first, last;
    auto begin() const { return first; }
    auto end() const { return last; }
  };
  NameRun NamesOf(const Reachable& item) const {
    const auto first = meta_numbers_.begin() + static_cast<std::ptrdiff_t>(item.first_name);
    return NameRun{first, first + item.name_count};
  }

  void CheckReachability(bool built_in, std::span<const std::size_t> items) {
    if (items.size() == 1 && !built_in) return;  // a lone item takes any of its names
    const std::span<const std::uint32_t> built_in_list(&built_in_action_, 1);
    std::vector<std::span<const std::uint32_t>> lists;
    lists.reserve(items.size() + (built_in ? 1 : 0));
    if (built_in) lists.push_back(built_in_list);
    key_names_.clear();
    for (const std::size_t item : items) {
      const auto names = NamesOf(reachables_[item]);
      key_names_.insert(key_names_.end(), names.begin(), names.end());
    }
    std::size_t at = 0;
    for (const std::size_t item : items) {
      const std::size_t count = reachables_[item].name_count;
      lists.push_back(std::span<const std::uint32_t>(key_names_).subspan(at, count));
      at += count;
    }
    std::vector<Reach> reach = FindUnreachableEntries(lists);
    if (std::find(reach.begin(), reach.end(), Reach::kUnreachable) == reach.end()) return;
    const std::size_t first = built_in ? 1 : 0;
    FirstListers listers;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Reachable& item = reachables_[items[i]];
      if (reach[first + i] == Reach::kUnreachable && item.name_count > 0 && !item.quiet) {
        Report(item.offset, Severity::kWarning,
               "no query can return this item: " + Blockers(items, i, built_in, listers));
      }
      for (const std::uint32_t name : NamesOf(item)) listers.emplace(name, i);
    }
  }

  // The most items a finding names.
  static constexpr std::size_t kMaxNamed = 4;
  // For each name, the first item of the app key that lists it.
  using FirstListers = std::unordered_map<std::uint32_t, std::size_t>;

  // "... goes first to ...": the earlier items its names go to first, one
  // for each name (a name's later listers never see it).
  std::string Blockers(std::span<const std::size_t> items, std::size_t index, bool built_in,
                       const FirstListers& listers) const {
    std::vector<std::size_t> earlier;
    bool to_built_in = false;
    for (const std::uint32_t name : NamesOf(reachables_[items[index]])) {
      if (built_in && name == built_in_action_) {
        to_built_in = true;
        continue;
      }
      auto it = listers.find(name);
      if (it != listers.end()) earlier.push_back(it->second);
    }
    std::sort(earlier.begin(), earlier.end());
    earlier.erase(std::unique(earlier.begin(), earlier.end()), earlier.end());
    std::vector<std::string> by;
    if (to_built_in) by.push_back("the built-in browser app");
    for (std::size_t i : earlier) {
      if (by.size() == kMaxNamed) break;
      by.push_back("the item at line " + std::to_string(reachables_[items[i]].line));
    }
    std::string text = "every name it lists goes first to an earlier app of its app key (";
    for (std::size_t i = 0; i < by.size(); ++i) text += (i == 0 ? "" : ", ") + by[i];
    return text + "), whatever the order of the names in a query";
  }

  // Sorts the findings by position and works the positions out in one pass.
  void ResolvePositions() {
    std::sort(pending_.begin(), pending_.end(),
              [](const PendingDiagnostic& a, const PendingDiagnostic& b) {
                return a.offset != b.offset ? a.offset < b.offset : a.sequence < b.sequence;
              });
    XmlTextPositions positions(bytes_);
    result_.diagnostics.reserve(pending_.size());
    for (; !pending_.empty(); pending_.pop_front()) {  // each block freed once read
      PendingDiagnostic& finding = pending_.front();
      const XmlTextPosition at = positions.At(finding.offset);
      result_.diagnostics.push_back(
          Diagnostic{finding.severity, at.line, at.column, std::move(finding.message), {}, {}});
    }
  }

  std::string_view bytes_;
  CheckedItems kept_;
  XmlTextPositions item_positions_;  // items come in document order
  ConfigCheck result_;
  // The walk: how deep it is, and the open elements it keeps.
  std::size_t depth_ = 0;
  Frame top_, group_, key_;
  ConfigXmlElement item_;
  bool item_misplaced_ = false;
  std::vector<CheckedItem>* kept_items_ = nullptr;  // the open app key's, when kept
  // In blocks, so that growing never holds two copies.
  std::deque<Reachable> reachables_;
  std::deque<std::uint32_t> meta_numbers_;
  std::vector<std::uint32_t> key_names_;  // one app key's, side by side
  NameNumbers names_;
  std::uint32_t built_in_action_ = 0;
  std::unordered_map<std::string, std::uint32_t> key_numbers_;  // group, a zero, app key
  std::vector<bool> key_built_in_;                              // by number
  std::uint32_t key_number_ = 0;                                // the open app key's
  std::deque<PendingDiagnostic> pending_;
  int quiet_ = 0;  // findings are left out while above 0 (QuietWhile)
  const ConfigXmlElement* attributes_of_ = nullptr;
  std::vector<std::size_t> attribute_offsets_;
  // Items whose last "App" gives an "id", in document order.
  struct GivenId {
    int32_t id;
    std::size_t item;  // in reachables_
  };
  std::deque<GivenId> given_ids_;
};

}  // namespace

bool ConfigCheck::HasErrors() const {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::kError; });
}

bool ConfigCheck::HasWarnings() const {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::kWarning; });
}

std::string RefusedAppNameReason(std::string_view name) {
  return std::string(internal::AppNameRefusal(name));
}

ConfigCheck CheckMetaAppConfig(std::string_view bytes, CheckedItems items) {
  {
    Checker streamed(bytes, items);
    if (streamed.Stream()) return streamed.Finish();
  }
  return Checker(bytes, items).ReadWhole();
}

DataValue ConfigCheckReport(const ConfigCheck& check, std::string_view file_name) {
  DataValue report;
  report.member("file") = DataValue(file_name);
  report.member("wellFormed") = DataValue(check.well_formed);
  auto finding = [](const Diagnostic& d) {
    DataValue value;
    value.member("line") = DataValue(static_cast<int32_t>(d.line));
    value.member("column") = DataValue(static_cast<int32_t>(d.column));
    value.member("message") = DataValue(std::string_view(d.message));
    return value;
  };
  if (!check.well_formed) {
    const Diagnostic& error = check.diagnostics.front();
    DataValue& reported = report.member("error");
    reported = finding(error);
    if (!error.hint.empty()) reported.member("hint") = DataValue(std::string_view(error.hint));
    return report;
  }
  DataValue& groups = report.member("groups");
  groups.ensureArray();
  for (const auto& [group, keys] : check.groups) {
    for (const auto& [key, items] : keys) {
      DataValue& list = groups.member(group).member(key);
      list.ensureArray();
      uint32_t i = 0;
      for (const CheckedItem& item : items) {
        DataValue& entry = list.at(i++);
        entry.member("line") = DataValue(static_cast<int32_t>(item.line));
        entry.member("id") = DataValue(item.id);
        entry.member("des") = DataValue(std::string_view(item.des));
        entry.member("name") = DataValue(std::string_view(item.name));
        entry.member("view") = DataValue(std::string_view(item.view));
        entry.member("disptype") = DataValue(item.disptype);
        entry.member("metaList") = StringList(item.meta_list);
        entry.member("exMetaList") = StringList(item.ex_meta_list);
      }
    }
  }
  report.member("items") = DataValue(static_cast<int32_t>(check.item_count));
  DataValue& errors = report.member("errors");
  DataValue& warnings = report.member("warnings");
  errors.ensureArray();
  warnings.ensureArray();
  for (const Diagnostic& d : check.diagnostics) {
    DataValue& list = d.severity == Severity::kError ? errors : warnings;
    list.at(static_cast<uint32_t>(list.size())) = finding(d);
  }
  return report;
}

}  // namespace tessel::cli
