// The trie of names the searches build: one node per distinct string.

#include <gtest/gtest.h>

#include "lookup/name_trie.h"

namespace tessel::internal {
namespace {

TEST(NameTrie, OneNodePerDistinctStringWhateverItsPieces) {
  // Each string as the pieces it is made of, one Extend per piece.
  const std::vector<std::vector<std::string>> strings = {
      {"abc"}, {"ab", "c"}, {"a", "b", "c"}, {"ab"},  {"abd"}, {"a"},
      {""},    {"abcdef"},  {"abc", "def"},  {"abx"}, {"b"},   {"ab", "", "c"},
  };
  NameTrie trie;
  std::vector<NameTrie::Node> nodes;
  std::vector<std::string> texts;
  for (const auto& pieces : strings) {
    NameTrie::Node node = NameTrie::kRoot;
    std::string text;
    for (const std::string& piece : pieces) {
      node = trie.Extend(node, piece);
      text += piece;
    }
    nodes.push_back(node);
    texts.push_back(text);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(trie.Find(texts[i]), nodes[i]) << texts[i];
    for (std::size_t j = 0; j < texts.size(); ++j) {
      EXPECT_EQ(nodes[i] == nodes[j], texts[i] == texts[j]) << texts[i] << " / " << texts[j];
    }
  }
  for (const char* absent : {"abcd", "ac", "abcdefg", "c", "x"}) {
    EXPECT_EQ(trie.Find(absent), NameTrie::kNone) << absent;
  }
}

}  // namespace
}  // namespace tessel::internal
