#include "unreachable_items.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tessel::cli {

namespace {

using NameId = uint32_t;
constexpr std::size_t kNever = static_cast<std::size_t>(-1);

// Deeper searches than this many entries are left undecided: the search
// recurses once per entry where it has a choice to make.
constexpr std::size_t kMaxExactPosition = 2048;

// The exact question for one entry j: can the entries before it, each in
// turn taking one unspent name of its own when it has one, leave a name of
// j unspent? Depth-first over the choices, remembering the states that
// failed, within a budget shared by the whole app key.
class ExactSearch {
 public:
  ExactSearch(const std::vector<std::vector<NameId>>& lists, std::size_t names, std::size_t& budget)
      : lists_(lists),
        budget_(budget),
        spent_(names, 0),
        inTarget_(names, 0),
        lastLister_(names),
        namesBefore_(lists.size() + 1, 0) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      namesBefore_[i + 1] = namesBefore_[i] + lists[i].size();
    }
  }

  // Empty when the budget ran out.
  std::optional<bool> CanReach(std::size_t target) {
    target_ = target;
    failed_.clear();
    for (NameId name : lists_[target]) inTarget_[name] = 1;
    // The last entry up to the target that lists each name: a name that no
    // entry after i lists any more costs nothing to spend at i.
    for (std::size_t i = lastFilled_; i <= target; ++i) {
      for (NameId name : lists_[i]) lastLister_[name] = i;
    }
    lastFilled_ = target + 1;
    unspentOfTarget_ = lists_[target].size();
    aborted_ = false;
    bool reached = Walk(0);
    for (NameId name : lists_[target]) inTarget_[name] = 0;
    if (aborted_) return std::nullopt;
    return reached;
  }

 private:
  bool Walk(std::size_t from) {
    std::vector<NameId> spentHere;
    bool reached = WalkFrom(from, spentHere);
    for (NameId name : spentHere) Unspend(name);
    return reached;
  }

  // Follows the entries from `from` while each has at most one sensible
  // move, and branches at the first that has a choice.
  bool WalkFrom(std::size_t i, std::vector<NameId>& spentHere) {
    for (; i < target_; ++i) {
      if (unspentOfTarget_ == 0) return false;
      if (budget_ == 0) {
        aborted_ = true;
        return false;
      }
      --budget_;
      std::vector<NameId> choices;
      bool freeMove = false;
      for (NameId name : lists_[i]) {
        if (spent_[name]) continue;
        if (lastLister_[name] == i) {  // nobody later wants it
          freeMove = true;
          break;
        }
        choices.push_back(name);
      }
      if (freeMove || choices.empty()) continue;
      if (choices.size() == 1) {
        Spend(choices.front());
        spentHere.push_back(choices.front());
        continue;
      }
      // Making the key reads the lists up to the target: paid from the budget.
      const std::size_t cost = namesBefore_[target_ + 1] - namesBefore_[i];
      if (cost > budget_) {
        aborted_ = true;
        return false;
      }
      budget_ -= cost;
      std::string key = StateKey(i);
      if (failed_.count(key) != 0) return false;
      // Names the target does not list first: they are the likelier way.
      for (int pass = 0; pass < 2; ++pass) {
        for (NameId name : choices) {
          if ((inTarget_[name] != 0) != (pass == 1)) continue;
          Spend(name);
          bool reached = Walk(i + 1);
          Unspend(name);
          if (reached) return true;
          if (aborted_) return false;
        }
      }
      failed_.insert(std::move(key));
      return false;
    }
    return unspentOfTarget_ > 0;
  }

  void Spend(NameId name) {
    spent_[name] = 1;
    if (inTarget_[name]) --unspentOfTarget_;
  }
  void Unspend(NameId name) {
    spent_[name] = 0;
    if (inTarget_[name]) ++unspentOfTarget_;
  }

  // The state at entry i: which names that later entries still list are
  // spent. The rest of the spent names cannot matter any more.
  std::string StateKey(std::size_t i) const {
    std::string key = std::to_string(i);
    for (std::size_t e = i; e <= target_; ++e) {
      for (NameId name : lists_[e]) {
        if (spent_[name] && lastLister_[name] > i) {
          key += ',';
          key += std::to_string(name);
        }
      }
    }
    return key;
  }

  const std::vector<std::vector<NameId>>& lists_;
  std::size_t& budget_;
  std::vector<char> spent_;
  std::vector<char> inTarget_;
  std::vector<std::size_t> lastLister_;
  std::vector<std::size_t> namesBefore_;  // total list length of the entries before i
  std::size_t lastFilled_ = 0;
  std::size_t target_ = 0;
  std::size_t unspentOfTarget_ = 0;
  bool aborted_ = false;
  std::unordered_set<std::string> failed_;
};

}  // namespace

std::vector<Reach> FindUnreachableEntries(const std::vector<std::vector<std::string>>& metaLists,
                                          std::size_t budgetPerEntry) {
  std::vector<const std::vector<std::string>*> lists;
  lists.reserve(metaLists.size());
  for (const auto& names : metaLists) lists.push_back(&names);
  return FindUnreachableEntries(lists, budgetPerEntry);
}

std::vector<Reach> FindUnreachableEntries(
    const std::vector<const std::vector<std::string>*>& metaLists, std::size_t budgetPerEntry) {
  // Names as small numbers, each entry's list without repeats. Most app
  // keys list a handful of names: a scan finds them faster than a hash.
  std::size_t total = 0;
  for (const auto* names : metaLists) total += names->size();
  constexpr std::size_t kScanned = 32;
  std::vector<std::string_view> scanned;
  std::unordered_map<std::string_view, NameId> hashed;
  auto idOf = [&](std::string_view name) {
    if (total <= kScanned) {
      auto it = std::find(scanned.begin(), scanned.end(), name);
      if (it != scanned.end()) return static_cast<NameId>(it - scanned.begin());
      scanned.push_back(name);
      return static_cast<NameId>(scanned.size() - 1);
    }
    return hashed.emplace(name, static_cast<NameId>(hashed.size())).first->second;
  };
  std::vector<std::vector<NameId>> lists(metaLists.size());
  std::vector<std::size_t> lastEntry;  // the last entry that listed each name
  for (std::size_t i = 0; i < metaLists.size(); ++i) {
    for (const std::string& name : *metaLists[i]) {
      const NameId id = idOf(name);
      if (id == lastEntry.size()) lastEntry.push_back(kNever);
      if (lastEntry[id] == i) continue;
      lastEntry[id] = i;
      lists[i].push_back(id);
    }
  }
  const std::size_t nameCount = lastEntry.size();

  std::vector<Reach> reach(lists.size(), Reach::undecided);
  std::vector<char> listedBefore(nameCount, 0);
  // A name is dead once an earlier entry holds it with at most one other
  // name still alive: whatever a search does, that entry spends it.
  std::vector<char> dead(nameCount, 0);
  std::size_t budget = budgetPerEntry * lists.size();
  std::optional<ExactSearch> exact;
  for (std::size_t j = 0; j < lists.size(); ++j) {
    const std::vector<NameId>& names = lists[j];
    bool fresh = false;
    bool allDead = true;
    std::size_t alive = 0;
    for (NameId name : names) {
      if (!listedBefore[name]) fresh = true;
      if (!dead[name]) {
        allDead = false;
        ++alive;
      }
    }
    if (fresh) {
      reach[j] = Reach::returnable;  // a query of that name alone finds it
    } else if (allDead) {
      reach[j] = Reach::unreachable;  // also when the list is empty
    } else if (j < kMaxExactPosition && budget > 0) {
      if (!exact) exact.emplace(lists, nameCount, budget);
      std::optional<bool> reached = exact->CanReach(j);
      if (reached) reach[j] = *reached ? Reach::returnable : Reach::unreachable;
    }
    for (NameId name : names) listedBefore[name] = 1;
    if (alive <= 1) {
      for (NameId name : names) dead[name] = 1;
    }
  }
  return reach;
}

}  // namespace tessel::cli
