// The meta names of a value: the member names that the searches match
// against the entries' MetaList.

#ifndef TESSEL_LOOKUP_META_NAMES_H_
#define TESSEL_LOOKUP_META_NAMES_H_

#include <string>
#include <vector>

#include "tessel/data_value.h"

namespace tessel {

// Distinct names in the order of their first appearance.
using MetaNames = std::vector<std::string>;

// For an array value with keyed members: each member k (in key order) gives
// its family; otherwise each sequence element that is an array value with
// keyed members gives the family of its first member. The family of k and v:
// k + "." + k2 for each member k2 of v, then k + "." + k3 for each member k3
// of each array element of v, then k itself. Anything else gives no names.
// Reads the value only.
MetaNames CollectMetaNames(const DataValue& value);

}  // namespace tessel

#endif  // TESSEL_LOOKUP_META_NAMES_H_
