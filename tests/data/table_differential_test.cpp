// Tables under random operations, held against a std::map that does the
// same: a table built member by member, its plain copy, and its copy in a
// value block (as a result item's data is), each through the public
// interface only. After every step the table holds the map's members in its
// order, both ways, finds each one and no other, and every member that
// stayed is where it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "support/in_block.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using Model = std::map<std::string, int32_t>;

// Short keys, long ones, keys that share their first 14 bytes and keys
// that differ in their last byte only, from a small pool, so that
// operations meet present keys often.
std::string KeyOf(uint32_t n) {
  switch (n % 4) {
    case 0:
      return "k" + std::to_string(n);
    case 1:
      return "shared/prefix/" + std::to_string(n);
    case 2:
      return std::to_string(n * 7919u);
    default:
      return std::string(n % 17, 'z');
  }
}

void ExpectSame(const DataValue& table, const Model& model,
                const std::map<std::string, const DataValue*>& held) {
  ASSERT_EQ(table.keyCount(), static_cast<int32_t>(model.size()));
  auto expected = model.begin();
  for (const auto& [key, value] : table.members()) {
    ASSERT_NE(expected, model.end());
    ASSERT_EQ(key, expected->first);
    ASSERT_EQ(value.intValue(), expected->second) << key;
    ++expected;
  }
  auto backwards = model.rbegin();
  for (auto it = table.membersEnd(); it != table.membersBegin();) {
    --it;
    ASSERT_EQ(it->first, backwards->first);
    ++backwards;
  }
  for (const auto& [key, at] : held) {
    ASSERT_EQ(table.find(key), at) << key;
    ASSERT_EQ(at->intValue(), model.at(key)) << key;
  }
}

// The one table a test walks: its own, or the data of an item in a block.
struct Subject {
  DataValue holder;
  DataValue* table;
};

Subject Start(const Model& model, int how) {
  DataValue built;
  for (const auto& [key, value] : model) built.member(key) = value;
  Subject subject;
  if (how == 0) {
    subject.holder = std::move(built);
    subject.table = &subject.holder;
  } else if (how == 1) {
    subject.holder = built;  // a copy
    subject.table = &subject.holder;
  } else {
    subject.holder = testing::InBlock(built, "text");
    subject.table = subject.holder.find("a");
  }
  return subject;
}

TEST(TableDifferential, RandomOperationsAgreeWithAMap) {
  constexpr uint32_t kPool = 400;
  for (int how = 0; how < 3; ++how) {
    for (uint32_t initial : {0u, 2u, 7u, 60u, 300u}) {
      std::mt19937 random(initial * 3u + static_cast<unsigned>(how));
      Model model;
      while (model.size() < initial)
        model[KeyOf(random() % kPool)] = static_cast<int32_t>(random());
      Subject subject = Start(model, how);
      std::map<std::string, const DataValue*> held;
      for (const auto& [key, value] : model) held[key] = subject.table->find(key);
      ExpectSame(*subject.table, model, held);
      for (int step = 0; step < 1500; ++step) {
        const std::string key = KeyOf(random() % kPool);
        const auto value = static_cast<int32_t>(random() % 1000);
        switch (random() % 6) {
          case 0:  // write, creating the member when absent
          case 1: {
            DataValue& written = subject.table->member(key);
            written = value;
            model[key] = value;
            if (held.count(key) > 0) {
              ASSERT_EQ(&written, held[key]) << key;
            }
            held[key] = &written;
            break;
          }
          case 2:  // erase by key
            ASSERT_EQ(subject.table->erase(key), model.erase(key)) << key;
            held.erase(key);
            break;
          case 3: {  // look up without creating
            const DataValue* found = std::as_const(*subject.table).find(key);
            auto it = model.find(key);
            ASSERT_EQ(found != nullptr, it != model.end()) << key;
            if (found != nullptr) {
              ASSERT_EQ(found->intValue(), it->second);
            }
            break;
          }
          case 4: {  // erase through an iterator, the next position given back
            if (model.empty()) break;
            auto model_at = model.lower_bound(key);
            if (model_at == model.end()) model_at = model.begin();
            auto at = subject.table->membersBegin();
            std::advance(at, std::distance(model.begin(), model_at));
            ASSERT_EQ(at->first, model_at->first);
            held.erase(model_at->first);
            auto next = subject.table->erase(DataValue::ConstMemberIterator(at));
            auto model_next = model.erase(model_at);
            if (model_next == model.end()) {
              ASSERT_TRUE(next == subject.table->membersEnd());
            } else {
              ASSERT_EQ(next->first, model_next->first);
            }
            break;
          }
          default: {  // a copy and a copy in a block agree with the table
            DataValue copy = *subject.table;
            ASSERT_TRUE(copy == *subject.table);
            DataValue item = testing::InBlock(*subject.table, "t");
            ASSERT_TRUE(*item.find("a") == *subject.table);
            ExpectSame(*item.find("a"), model, {});
            break;
          }
        }
        ExpectSame(*subject.table, model, held);
      }
    }
  }
}

}  // namespace
}  // namespace tessel
