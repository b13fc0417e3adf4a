/*
 * Interns strings as paths from the root, each edge viewing bytes the caller keeps alive. Extend
 * follows edges while they agree, then adds a leaf or splits an edge; Find walks the same way and
 * adds nothing.
 */
#include "lookup/name_trie.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace tessel::internal {

namespace {

std::size_t CommonPrefix(std::string_view a, std::string_view b) noexcept {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                  a.begin());
}

}  // namespace

NameTrie::NameTrie() {
  labels_.emplace_back();  // the root
}

void NameTrie::Reserve(std::size_t strings) {
  labels_.reserve(labels_.size() + 2 * strings);
  children_.reserve(children_.size() + 2 * strings);
}

NameTrie::Node NameTrie::Extend(Node node, std::string_view more) {
  while (!more.empty()) {
    // Tested on each pass, as a pass adds at most one node; node numbers thus stay below kNone.
    if (labels_.size() >= kNone - 1) throw std::length_error("NameTrie: too many names");
    auto found = children_.find(ChildKey(node, more.front()));
    if (found == children_.end()) {
      labels_.push_back(more);
      auto leaf = static_cast<Node>(labels_.size() - 1);
      children_.emplace(ChildKey(node, more.front()), leaf);
      return leaf;
    }
    Node child = found->second;
    Node& slot = found->second;  // stays valid while the map grows
    std::string_view label = labels_[child];
    std::size_t common = CommonPrefix(label, more);
    more.remove_prefix(common);
    if (common == label.size()) {
      node = child;
      continue;
    }
    // The continuation leaves the edge inside it: a node where it does.
    labels_.push_back(label.substr(0, common));
    // With "abc" present and "abd" coming, "ab" leads to the new middle node and "c" from there to
    // the old child; the next pass adds "d". The old child keeps its number, so nodes already
    // handed out still mean the same string.
    auto middle = static_cast<Node>(labels_.size() - 1);
    children_.emplace(ChildKey(middle, label[common]), child);
    slot = middle;
    labels_[child] = label.substr(common);
    node = middle;
  }
  return node;
}

NameTrie::Node NameTrie::Find(std::string_view text) const {
  Node node = kRoot;
  while (!text.empty()) {
    auto found = children_.find(ChildKey(node, text.front()));
    if (found == children_.end()) return kNone;
    std::string_view label = labels_[found->second];
    // Text ending inside an edge fails here: with only "abc" made, "ab" has no node.
    if (text.substr(0, label.size()) != label) return kNone;
    text.remove_prefix(label.size());
    node = found->second;
  }
  return node;
}

}  // namespace tessel::internal
