#include "check/unreachable_items.h"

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
        in_target_(names, 0),
        last_lister_(names),
        names_before_(lists.size() + 1, 0) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      names_before_[i + 1] = names_before_[i] + lists[i].size();
    }
  }

  // Empty when the budget ran out.
  std::optional<bool> CanReach(std::size_t target) {
    target_ = target;
    failed_.clear();
    for (NameId name : lists_[target]) in_target_[name] = 1;
    // The last entry up to the target that lists each name: a name that no
    // entry after i lists any more costs nothing to spend at i.
    for (std::size_t i = last_filled_; i <= target; ++i) {
      for (NameId name : lists_[i]) last_lister_[name] = i;
    }
    last_filled_ = target + 1;
    unspent_of_target_ = lists_[target].size();
    aborted_ = false;
    bool reached = Walk(0);
    for (NameId name : lists_[target]) in_target_[name] = 0;
    if (aborted_) return std::nullopt;
    return reached;
  }

 private:
  bool Walk(std::size_t from) {
    std::vector<NameId> spent_here;
    bool reached = WalkFrom(from, spent_here);
    for (NameId name : spent_here) Unspend(name);
    return reached;
  }

  // Follows the entries from `from` while each has at most one sensible
  // move, and branches at the first that has a choice.
  bool WalkFrom(std::size_t i, std::vector<NameId>& spent_here) {
    for (; i < target_; ++i) {
      if (unspent_of_target_ == 0) return false;
      if (budget_ == 0) {
        aborted_ = true;
        return false;
      }
      --budget_;
      std::vector<NameId> choices;
      bool free_move = false;
      for (NameId name : lists_[i]) {
        if (spent_[name]) continue;
        if (last_lister_[name] == i) {  // nobody later wants it
          free_move = true;
          break;
        }
        choices.push_back(name);
      }
      if (free_move || choices.empty()) continue;
      if (choices.size() == 1) {
        Spend(choices.front());
        spent_here.push_back(choices.front());
        continue;
      }
      // Making the key reads the lists up to the target: paid from the budget.
      const std::size_t cost = names_before_[target_ + 1] - names_before_[i];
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
          if ((in_target_[name] != 0) != (pass == 1)) continue;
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
    return unspent_of_target_ > 0;
  }

  void Spend(NameId name) {
    spent_[name] = 1;
    if (in_target_[name]) --unspent_of_target_;
  }
  void Unspend(NameId name) {
    spent_[name] = 0;
    if (in_target_[name]) ++unspent_of_target_;
  }

  // The state at entry i: which names that later entries still list are
  // spent. The rest of the spent names cannot matter any more.
  std::string StateKey(std::size_t i) const {
    std::string key = std::to_string(i);
    for (std::size_t e = i; e <= target_; ++e) {
      for (NameId name : lists_[e]) {
        if (spent_[name] && last_lister_[name] > i) {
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
  std::vector<char> in_target_;
  std::vector<std::size_t> last_lister_;
  std::vector<std::size_t> names_before_;  // total list length of the entries before i
  std::size_t last_filled_ = 0;
  std::size_t target_ = 0;
  std::size_t unspent_of_target_ = 0;
  bool aborted_ = false;
  std::unordered_set<std::string> failed_;
};

// The counting rule. Take a name x and any set A of entries up to entry i
// that list x, and let N be the other names that the entries of A list. If
// A has more entries than N has names, x is spent by the end of entry i in
// every walk: were it still unspent there, each entry of A found x unspent
// at its turn, so it had a name to spend and spent one that is not x, a name
// of N; no name is spent twice, so N would need as many names as A has
// entries. Any subset of x's listers will do, so entries whose lists are too
// long to pay off are left out, which keeps the work linear: an entry of k
// names is read once for each of its names, and only when k is at most
// kMaxCountedList and at most the number of x's listers (a set holding it
// needs k entries or more to outnumber its k - 1 other names).
//
// Returns, per name, the entry by whose end the rule proves it spent, or
// kNever.
constexpr std::size_t kMaxCountedList = 64;

std::vector<std::size_t> SpentByCounting(const std::vector<std::vector<NameId>>& lists,
                                         std::size_t name_count) {
  // Each name's listers in registration order, one array for all.
  std::vector<std::size_t> first_lister(name_count + 1, 0);
  for (const auto& names : lists) {
    for (NameId name : names) ++first_lister[name + 1];
  }
  for (std::size_t n = 0; n < name_count; ++n) first_lister[n + 1] += first_lister[n];
  std::vector<uint32_t> listers(first_lister[name_count]);
  std::vector<std::size_t> filled(first_lister.begin(), first_lister.end() - 1);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    for (NameId name : lists[i]) listers[filled[name]++] = static_cast<uint32_t>(i);
  }

  std::vector<std::size_t> spent_by(name_count, kNever);
  std::vector<NameId> seen_for(name_count, 0);  // x + 1 once counted into x's N
  for (NameId x = 0; x < name_count; ++x) {
    const std::size_t begin = first_lister[x];
    const std::size_t end = first_lister[x + 1];
    const std::size_t all = end - begin;
    std::size_t counted = 0;  // entries in A
    std::size_t others = 0;   // names in N
    for (std::size_t at = begin; at < end; ++at) {
      const std::vector<NameId>& names = lists[listers[at]];
      if (names.size() <= kMaxCountedList && names.size() <= all) {
        ++counted;
        for (NameId name : names) {
          if (name != x && seen_for[name] != x + 1) {
            seen_for[name] = x + 1;
            ++others;
          }
        }
        if (counted > others) {
          spent_by[x] = listers[at];
          break;
        }
      }
      // Even if every lister left joined A without a new name, A could not
      // outnumber N: give up on x.
      if (counted + (end - at - 1) <= others) break;
    }
  }
  return spent_by;
}

// Names as small numbers, each entry's list without repeats: `Name` is a
// name's text or a number that stands for it. Most app keys list a handful
// of names: a scan finds them faster than a hash.
template <typename Name, typename Lists>
std::vector<std::vector<NameId>> Renumbered(const Lists& meta_lists, std::size_t& name_count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < meta_lists.size(); ++i) total += meta_lists[i].size();
  constexpr std::size_t kScanned = 32;
  std::vector<Name> scanned;
  std::unordered_map<Name, NameId> hashed;
  if (total > kScanned) hashed.reserve(total);
  auto id_of = [&](const Name& name) {
    if (total <= kScanned) {
      auto it = std::find(scanned.begin(), scanned.end(), name);
      if (it != scanned.end()) return static_cast<NameId>(it - scanned.begin());
      scanned.push_back(name);
      return static_cast<NameId>(scanned.size() - 1);
    }
    return hashed.emplace(name, static_cast<NameId>(hashed.size())).first->second;
  };
  std::vector<std::vector<NameId>> lists(meta_lists.size());
  std::vector<std::size_t> last_entry;  // the last entry that listed each name
  for (std::size_t i = 0; i < meta_lists.size(); ++i) {
    for (const auto& name : meta_lists[i]) {
      const NameId id = id_of(Name(name));
      if (id == last_entry.size()) last_entry.push_back(kNever);
      if (last_entry[id] == i) continue;
      last_entry[id] = i;
      lists[i].push_back(id);
    }
  }
  name_count = last_entry.size();
  return lists;
}

std::vector<Reach> Verdicts(const std::vector<std::vector<NameId>>& lists, std::size_t name_count,
                            std::size_t budget_per_entry);

// Each list by reference.
struct ListsOfNames {
  const std::vector<const std::vector<std::string>*>& lists;
  std::size_t size() const { return lists.size(); }
  const std::vector<std::string>& operator[](std::size_t i) const { return *lists[i]; }
};

}  // namespace

std::vector<Reach> FindUnreachableEntries(const std::vector<std::vector<std::string>>& meta_lists,
                                          std::size_t budget_per_entry) {
  std::size_t name_count = 0;
  const auto lists = Renumbered<std::string_view>(meta_lists, name_count);
  return Verdicts(lists, name_count, budget_per_entry);
}

std::vector<Reach> FindUnreachableEntries(
    const std::vector<const std::vector<std::string>*>& meta_lists, std::size_t budget_per_entry) {
  std::size_t name_count = 0;
  const auto lists = Renumbered<std::string_view>(ListsOfNames{meta_lists}, name_count);
  return Verdicts(lists, name_count, budget_per_entry);
}

std::vector<Reach> FindUnreachableEntries(
    const std::vector<std::span<const std::uint32_t>>& meta_lists, std::size_t budget_per_entry) {
  std::size_t name_count = 0;
  const auto lists = Renumbered<std::uint32_t>(meta_lists, name_count);
  return Verdicts(lists, name_count, budget_per_entry);
}

namespace {

std::vector<Reach> Verdicts(const std::vector<std::vector<NameId>>& lists, std::size_t name_count,
                            std::size_t budget_per_entry) {
  std::vector<Reach> reach(lists.size(), Reach::kUndecided);
  std::vector<char> listed_before(name_count, 0);
  // For each name, an entry by whose end every walk has spent it (kNever
  // while none is known): from the counting rule, and from this one: when at
  // most one name of an entry is not known spent at its turn, the entry
  // spends that one if it is still unspent, so all of its names are spent
  // after it, whatever a walk does.
  std::vector<std::size_t> spent_by = SpentByCounting(lists, name_count);
  std::size_t budget = budget_per_entry * lists.size();
  std::optional<ExactSearch> exact;
  for (std::size_t j = 0; j < lists.size(); ++j) {
    const std::vector<NameId>& names = lists[j];
    bool fresh = false;
    std::size_t alive = 0;
    for (NameId name : names) {
      if (!listed_before[name]) fresh = true;
      if (spent_by[name] >= j) ++alive;  // not known spent before its turn
    }
    if (fresh) {
      reach[j] = Reach::kReturnable;  // a query of that name alone finds it
    } else if (alive == 0) {
      reach[j] = Reach::kUnreachable;  // also when the list is empty
    } else if (j < kMaxExactPosition && budget > 0) {
      if (!exact) exact.emplace(lists, name_count, budget);
      std::optional<bool> reached = exact->CanReach(j);
      if (reached) reach[j] = *reached ? Reach::kReturnable : Reach::kUnreachable;
    }
    for (NameId name : names) listed_before[name] = 1;
    if (alive <= 1) {
      for (NameId name : names) spent_by[name] = std::min(spent_by[name], j);
    }
  }
  return reach;
}

}  // namespace

}  // namespace tessel::cli
