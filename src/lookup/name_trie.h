// Byte strings interned as the nodes of a radix tree whose edges view the
// bytes they were given, so that the strings key + "." + member of a long
// key with many members are told apart without spelling any of them out.

#ifndef TESSEL_SRC_LOOKUP_NAME_TRIE_H_
#define TESSEL_SRC_LOOKUP_NAME_TRIE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessel::internal {

// Each distinct string has one node; the root is the empty string. Making
// the node of a string that continues a node's costs the continuation only:
// the strings of n members under one key of k bytes cost k plus the members'
// bytes, time and memory alike.
class NameTrie {
 public:
  using Node = uint32_t;
  static constexpr Node kRoot = 0;
  static constexpr Node kNone = UINT32_MAX;

  NameTrie();

  // The node of the string of `node` followed by `more`, made when absent.
  // REQUIRES: the bytes of `more` outlive the trie (its edges view them).
  Node Extend(Node node, std::string_view more);

  // The node of `text`, or kNone when there is none: each string made so
  // far has one, and so may a common prefix of two. Reads `text` once and
  // keeps nothing of it.
  Node Find(std::string_view text) const;

  // Room for `strings` more strings (each makes at most two nodes), so that
  // making them moves nothing.
  void Reserve(std::size_t strings);

  // Nodes made so far: each node is less than this.
  uint32_t size() const noexcept { return static_cast<uint32_t>(labels_.size()); }

 private:
  static uint64_t ChildKey(Node parent, char first) noexcept {
    return (uint64_t{parent} << 8) | static_cast<unsigned char>(first);
  }

  // labels_[n]: the bytes of the edge that leads into node n.
  std::vector<std::string_view> labels_;
  // The child of a node by the first byte of its edge.
  std::unordered_map<uint64_t, Node> children_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_NAME_TRIE_H_
