// Which items of one app key no search can ever return.
//
// A search hands an app key its meta names in order; each name takes the
// first entry, in registration order, that lists it and that no earlier name
// of the same search took. Queries can bring any list of distinct names in
// any order, so an entry can be returned exactly when some order of names
// lets one of its names get past every earlier entry that lists it: each of
// those must already have been taken by another name.
//
// An order of names reaching entry j can always be rearranged so that
// entries are taken in registration order, and taking an entry with one of
// its free names never leaves later entries worse off than leaving it (that
// would spend all of its names at once). So the question is: walking the
// entries before j in order, each taking one still unspent name of its own
// when it has one, can the choices leave a name of j unspent?
//
// Cheap rules settle the common shapes first, each sound on its own (the
// proofs are beside them): a name no earlier entry lists makes an entry
// returnable; a name is known spent once earlier entries listing it
// outnumber the other names they list, or once it is a name of an entry
// with at most one name not known spent (that entry spends it if it can);
// an entry whose names are all known spent is unreachable. Only what they leave open goes to the
// exact search.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_UNREACHABLE_ITEMS_H_
#define TESSEL_TOOLS_TESSEL_CHECK_UNREACHABLE_ITEMS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessel::cli {

enum class Reach {
  kReturnable,   // some query returns it
  kUnreachable,  // no query can
  kUndecided,    // the search for an answer ran out of its budget
};

// One verdict per entry, for the MetaLists of one app key in registration
// order. Linear in the total length of the lists: the exact search behind
// the cheap rules spends at most `budget_per_entry` steps per entry of the app
// key, and what it cannot settle within that stays undecided.
std::vector<Reach> FindUnreachableEntries(
    const std::vector<const std::vector<std::string>*>& meta_lists,
    std::size_t budget_per_entry = 256);
std::vector<Reach> FindUnreachableEntries(const std::vector<std::vector<std::string>>& meta_lists,
                                          std::size_t budget_per_entry = 256);
// The same, each name given as a number that stands for it.
std::vector<Reach> FindUnreachableEntries(
    const std::vector<std::span<const std::uint32_t>>& meta_lists,
    std::size_t budget_per_entry = 256);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_UNREACHABLE_ITEMS_H_
