// The meta names of a value: the member names that the searches match
// against the entries' MetaList.

#ifndef TESSEL_SRC_LOOKUP_META_NAMES_H_
#define TESSEL_SRC_LOOKUP_META_NAMES_H_

#include <cstdint>
#include <forward_list>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/name_trie.h"
#include "module/entry/name_in_parts.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// Distinct names in the order of their first appearance. A name is kept in
// parts (a key, and a member of it after a dot) that view the bytes they
// were given, which must outlive the names: a family of n members under a
// key of k bytes costs k plus the members' bytes, never n copies of the key.
class MetaNames {
 public:
  MetaNames() = default;
  // Names given whole, kept in copies of their own.
  MetaNames(std::initializer_list<std::string> names);
  // Movable only: the names view the trie's and the copies' bytes.
  MetaNames(const MetaNames&) = delete;
  MetaNames& operator=(const MetaNames&) = delete;
  MetaNames(MetaNames&&) = default;
  MetaNames& operator=(MetaNames&&) = default;

  // The names of one key: key + "." + member for its members, and the key.
  class Family {
   public:
    // Appends key + "." + `member` unless it is there already.
    void AddMember(std::string_view member);
    // Appends the key itself unless it is there already.
    void AddKey();

   private:
    friend class MetaNames;
    Family(MetaNames& names, std::string_view key);

    MetaNames& names_;
    std::string_view key_;
    NameTrie::Node key_node_;
    NameTrie::Node dot_node_ = NameTrie::kNone;  // key + ".", once a member needs it
    NameHasher key_hash_;
    NameHasher dot_hash_;
  };
  // REQUIRES: the bytes of `key`, and later of each member, outlive the names.
  Family BeginFamily(std::string_view key) { return Family(*this, key); }

  // Room for `names` more names, so that adding them moves nothing.
  void Reserve(std::size_t names);

  // Appends `name` unless it is there already. REQUIRES: its bytes outlive
  // the names.
  void Add(std::string_view name);

  // The position of the name whose bytes are `name`, or npos.
  static constexpr uint32_t npos = UINT32_MAX;
  uint32_t PositionOf(std::string_view name) const;

  std::vector<NameInParts>::const_iterator begin() const { return names_.begin(); }
  std::vector<NameInParts>::const_iterator end() const { return names_.end(); }
  std::span<const NameInParts> parts() const { return names_; }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const NameInParts& operator[](std::size_t i) const { return names_[i]; }

 private:
  // Appends `name`, the string of `node`, unless the node has a name already.
  void AddAt(NameTrie::Node node, const NameInParts& name);

  NameTrie trie_;
  std::vector<uint32_t> position_of_node_;  // npos where a node is no name
  std::vector<NameInParts> names_;
  std::forward_list<std::string> copies_;  // the bytes of names given whole
};

// For an array value with keyed members: each member k (in key order) gives
// its family; otherwise each sequence element that is an array value with
// keyed members gives the family of its first member. The family of k and v:
// k + "." + k2 for each member k2 of v, then k + "." + k3 for each member k3
// of each array element of v, then k itself. Anything else gives no names.
// Reads the value only; the names view its keys, so it must outlive them.
MetaNames CollectMetaNames(const DataValue& value);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_META_NAMES_H_
