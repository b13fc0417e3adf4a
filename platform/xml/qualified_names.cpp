/*
 * Holds a parsed document to the namespace rules for its names and declarations, and turns a
 * result that breaks one into a refusal. A quick look at the table of names decides whether the
 * elements are walked at all. The walk goes in document order: entering an element binds its
 * declarations and checks its names against them, leaving it puts the earlier bindings back, and
 * the first refusal ends it. Names and values are held as views, not copies, so the document must
 * stay in place until the check returns.
 */
#include "xml/qualified_names.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xml/namespace_uri.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kDeclarationPrefix = "xmlns:";

// The prefix of a qualified name ("" without one), or nullopt when the name
// is not a qualified name.
std::optional<std::string_view> PrefixOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return std::string_view();
  // "a:b" gives "a", while ":a", "a:" and "a:b:c" are refused.
  if (colon == 0 || colon + 1 == name.size() ||
      name.find(':', colon + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return name.substr(0, colon);
}

// Serves one document: a refusal returns from the middle of the walk with bindings still in force,
// so a checker that refused cannot be used again.
class NameChecker {
 public:
  std::optional<XmlParseError> Check(const XmlDocument& document) {
    // Depth first, without recursion: `path` holds the open elements and how
    // many declarations were in force before each.
    std::vector<std::pair<XmlElement, std::size_t>> path;
    XmlElement element = TopElement(document);
    while (element.document != nullptr) {
      // The mark is taken before Enter adds declarations. With two in force outside and one on
      // this element, the mark is 2, and Restore(2) drops just the one.
      path.emplace_back(element, undo_.size());
      if (auto refused = Enter(element)) return refused;
      if (const XmlElement child = FirstSubElement(element); child.document != nullptr) {
        element = child;
        continue;
      }
      // Stays empty, which ends the outer loop, when neither the element nor an ancestor has a
      // next sibling.
      element = XmlElement{};
      while (!path.empty()) {
        const auto [done, mark] = path.back();
        path.pop_back();
        // Comes before the step to the sibling, which must not see the declarations of the element
        // just left.
        Restore(mark);
        if (const XmlElement next = NextSiblingElement(done); next.document != nullptr) {
          element = next;
          break;
        }
      }
    }
    return std::nullopt;
  }

 private:
  struct Undo {
    std::string_view prefix;
    // The binding the declaration hid; nullopt when the prefix had none, so that Restore erases
    // it.
    std::optional<std::string_view> before;
  };

  static XmlParseError Refusal(XmlElement node, std::string message) {
    return XmlParseError{ElementOffset(node), true, std::move(message)};
  }

  std::optional<XmlParseError> Enter(XmlElement node) {
    const std::string_view element = ElementName(node);
    attributes_.clear();
    for (std::uint32_t i = 0, n = ElementAttributeCount(node); i < n; ++i) {
      attributes_.push_back(ElementAttributeAt(node, i));
    }
    // The element's own declarations are in force for its names.
    for (const XmlAttribute& attribute : attributes_) {
      const std::string_view name = attribute.name;
      const std::string_view value = attribute.value;
      if (name == "xmlns") {
        if (value == kXmlNamespace || value == kXmlnsNamespace) {
          return Refusal(node, "the namespace " + std::string(value) + " cannot be the default");
        }
        if (!IsNamespaceUri(value)) {
          return Refusal(node, "xmlns: '" + std::string(value) + "' is not a valid URI");
        }
        // A default namespace is not recorded: CheckName looks nothing up for a name without a
        // prefix.
        continue;
      }
      if (name.substr(0, kDeclarationPrefix.size()) != kDeclarationPrefix) continue;
      const std::string_view prefix = name.substr(kDeclarationPrefix.size());
      // An empty value passes here so that it gets its own message below, once the prefix itself
      // has been checked.
      if (!value.empty() && !IsNamespaceUri(value)) {
        return Refusal(node,
                       std::string(name) + ": '" + std::string(value) + "' is not a valid URI");
      }
      // "xmlns:" leaves an empty prefix and "xmlns:a:b" leaves "a:b". The attribute loop below
      // skips declarations, so their form is checked only here.
      if (prefix.empty() || prefix.find(':') != std::string_view::npos) {
        return Refusal(node, "'" + std::string(name) + "' is not a qualified name");
      }
      if (prefix == "xmlns") return Refusal(node, "the prefix xmlns cannot be declared");
      if (value.empty()) {
        return Refusal(node, "namespace prefix " + std::string(prefix) + " is declared empty");
      }
      // The two sides differ when xml is given another namespace or another prefix is given xml's;
      // xml with its own namespace passes.
      if ((prefix == "xml") != (value == kXmlNamespace) || value == kXmlnsNamespace) {
        return Refusal(node, "the prefix xml and the namespace " + std::string(kXmlNamespace) +
                                 " are bound only to each other");
      }
      const auto found = bound_.find(prefix);
      undo_.push_back(
          Undo{prefix, found == bound_.end() ? std::nullopt : std::optional(found->second)});
      bound_[prefix] = value;
    }
    // Waits for the whole loop above, since a tag may use a prefix before declaring it, as in <p:a
    // p:x="1" xmlns:p="u">.
    if (auto refused = CheckName(node, element, element, nullptr)) return refused;
    expanded_.clear();
    for (const XmlAttribute& attribute : attributes_) {
      const std::string_view name = attribute.name;
      if (name == "xmlns" || name.substr(0, kDeclarationPrefix.size()) == kDeclarationPrefix) {
        continue;
      }
      std::string_view space;
      if (auto refused = CheckName(node, element, name, &space)) return refused;
      // An empty space means no prefix, since empty bindings were refused above; such attributes
      // stay out of the comparison.
      if (!space.empty()) expanded_.emplace_back(space, name.substr(name.find(':') + 1));
    }
    // Sorting brings equal pairs together: p:x and q:x, with p and q both bound to u, both become
    // (u, x).
    std::sort(expanded_.begin(), expanded_.end());
    const auto twice = std::adjacent_find(expanded_.begin(), expanded_.end());
    if (twice != expanded_.end()) {
      return Refusal(node, "attribute " + std::string(twice->second) + " in namespace " +
                               std::string(twice->first) + " given twice on " +
                               std::string(element));
    }
    return std::nullopt;
  }

  // `name` on `element`: an attribute's when `space` is given, which then
  // receives its namespace ("" without a prefix).
  std::optional<XmlParseError> CheckName(XmlElement node, std::string_view element,
                                         std::string_view name, std::string_view* space) const {
    const std::optional<std::string_view> prefix = PrefixOf(name);
    if (!prefix) return Refusal(node, "'" + std::string(name) + "' is not a qualified name");
    if (prefix->empty()) return std::nullopt;
    std::string_view uri;
    // Bound without a declaration, so it is answered before the table is asked.
    if (*prefix == "xml") {
      uri = kXmlNamespace;
    } else if (const auto found = bound_.find(*prefix); found != bound_.end()) {
      uri = found->second;
    } else {
      const std::string_view local = name.substr(prefix->size() + 1);
      // Without a colon, find gives npos, and npos + 1 wraps to 0: the whole name.
      const std::string_view on = element.substr(element.find(':') + 1);  // its local name
      const std::string where = space == nullptr ? "" : " for " + std::string(local);
      return Refusal(node, "Namespace prefix " + std::string(*prefix) + where + " on " +
                               std::string(on) + " is not defined");
    }
    if (space != nullptr) *space = uri;
    return std::nullopt;
  }

  // Undoes the newest first, so that a prefix declared more than once since the mark ends with the
  // binding it had at the mark.
  void Restore(std::size_t mark) {
    while (undo_.size() > mark) {
      const Undo& undo = undo_.back();
      if (undo.before) {
        bound_[undo.prefix] = *undo.before;
      } else {
        bound_.erase(undo.prefix);
      }
      undo_.pop_back();
    }
  }

  std::unordered_map<std::string_view, std::string_view> bound_;  // prefixes in force
  std::vector<Undo> undo_;  // the declarations in force, innermost last
  std::vector<std::pair<std::string_view, std::string_view>> expanded_;  // reused per element
  std::vector<XmlAttribute> attributes_;                                 // reused per element
};

}  // namespace

// Whether the document's names alone could break a rule: a name with a
// prefix or a declaration. Every name of the document is in
// its table of names, once per element or attribute at most, so asking this
// costs far less than walking the elements.
bool NamesNeedTheWalk(const XmlDocument& document) {
  return std::any_of(document.names.begin(), document.names.end(), [](const char* text) {
    const std::string_view name = text;
    // A plain xmlns has no colon, yet its value has to be checked; xmlns:p is caught by its colon.
    return name.find(':') != std::string_view::npos || name == "xmlns";
  });
}

std::optional<XmlParseError> CheckQualifiedNames(const XmlDocument& document) {
  if (!NamesNeedTheWalk(document)) return std::nullopt;
  return NameChecker().Check(document);
}

void RefuseUnqualifiedNames(XmlParseResult& result) {
  // A parse that already failed keeps its own error.
  if (result.document == nullptr) return;
  if (auto refused = CheckQualifiedNames(*result.document)) {
    result.document = nullptr;
    // The refusal owns its message, so it outlasts the document let go above.
    result.error = std::move(*refused);
  }
}

}  // namespace nimbo::internal
