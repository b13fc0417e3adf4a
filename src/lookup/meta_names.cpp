/*
 * Gathers a value's names in order of first appearance, with a trie to tell repeats apart. Each
 * spelling, whole or made of key and member, ends at one trie node, and position_of_node_ leads
 * from that node to the name's place in names_. CollectMetaNames counts first, reserves, then
 * walks the same members again to add them.
 */
#include "lookup/meta_names.h"

namespace tessel::internal {

MetaNames::MetaNames(std::initializer_list<std::string> names) {
  // A forward_list never relocates its strings, so earlier views stay good as more are added.
  for (const std::string& name : names) Add(copies_.emplace_front(name));
}

void MetaNames::AddAt(NameTrie::Node node, const NameInParts& name) {
  // The trie may have grown by several nodes since the last call, some of them no names, such as
  // key + "."; they all start as npos.
  if (node >= position_of_node_.size()) position_of_node_.resize(trie_.size(), npos);
  if (position_of_node_[node] != npos) return;
  names_.push_back(name);
  position_of_node_[node] = static_cast<uint32_t>(names_.size() - 1);
}

void MetaNames::Reserve(std::size_t names) {
  trie_.Reserve(names);
  position_of_node_.reserve(position_of_node_.size() + 2 * names);
  names_.reserve(names_.size() + names);
}

void MetaNames::Add(std::string_view name) {
  AddAt(trie_.Extend(NameTrie::kRoot, name), NameInParts::Whole(name));
}

uint32_t MetaNames::PositionOf(std::string_view name) const {
  NameTrie::Node node = trie_.Find(name);
  // A node can lie beyond the table: BeginFamily makes the key's node before any name is
  // registered for it.
  if (node == NameTrie::kNone || node >= position_of_node_.size()) return npos;
  return position_of_node_[node];
}

MetaNames::Family::Family(MetaNames& names, std::string_view key)
    : names_(names), key_(key), key_node_(names.trie_.Extend(NameTrie::kRoot, key)) {
  key_hash_.Add(key);
  // Hash states are kept after the key and after the dot, so a member's hash continues from there
  // without reading the key again.
  dot_hash_ = key_hash_;
  dot_hash_.Add(".");
}

void MetaNames::Family::AddMember(std::string_view member) {
  if (dot_node_ == NameTrie::kNone) dot_node_ = names_.trie_.Extend(key_node_, ".");
  NameTrie::Node node = names_.trie_.Extend(dot_node_, member);
  names_.AddAt(node, {key_, member, true, NameHasher(dot_hash_).Add(member).Value()});
}

void MetaNames::Family::AddKey() {
  names_.AddAt(key_node_, {key_, {}, false, key_hash_.Value()});
}

namespace {

// The names of the family of `key` and `value`, repeated ones included.
std::size_t FamilySize(const DataValue& value) {
  // The 1 is the key itself: k = {a: 1, b: 2} counts 1 + 2 = 3, for k.a, k.b and k.
  std::size_t names = 1 + static_cast<std::size_t>(value.keyCount());
  for (const DataValue& element : value) names += static_cast<std::size_t>(element.keyCount());
  return names;
}

void AddFamily(MetaNames& names, std::string_view key, const DataValue& value) {
  MetaNames::Family family = names.BeginFamily(key);
  if (value.isArray()) {
    for (const auto& [k2, v2] : value.members()) family.AddMember(k2);
    for (const DataValue& element : value) {
      if (!element.isArray()) continue;
      for (const auto& [k3, v3] : element.members()) family.AddMember(k3);
    }
  }
  // Added last, so that matching in name order tries k.a before plain k.
  family.AddKey();
}

}  // namespace

MetaNames CollectMetaNames(const DataValue& value) {
  MetaNames names;
  if (!value.isArray()) return names;
  if (value.keyCount() > 0) {
    std::size_t count = 0;
    for (const auto& [key, member] : value.members()) count += FamilySize(member);
    names.Reserve(count);
    for (const auto& [key, member] : value.members()) AddFamily(names, key, member);
    return names;
  }
  std::size_t count = 0;
  for (const DataValue& element : value) {
    if (element.keyCount() > 0) count += FamilySize(element.membersBegin()->second);
  }
  names.Reserve(count);
  for (const DataValue& element : value) {
    if (!element.isArray() || element.keyCount() == 0) continue;
    auto first = element.membersBegin();
    AddFamily(names, first->first, first->second);
  }
  return names;
}

}  // namespace tessel::internal
