// `tessel diff OLD NEW`: what an edit to a configuration file changes, seen
// through the module's own loader and searches (linked into tessel, as for
// `explain`): per group and app key the items added, removed and changed,
// the items that no query can return any more or can return again, and for
// every name either file lists whether the one-name search by action
// answers differently. Time and memory linear in the two files.

#ifndef TESSEL_TOOLS_TESSEL_DIFF_CONFIG_DIFF_H_
#define TESSEL_TOOLS_TESSEL_DIFF_CONFIG_DIFF_H_

#include <string>

#include "tessel/data_value.h"

namespace tessel::cli {

// Loads the configuration files `old_file` and `new_file` (UTF-8 paths of
// regular files) each into a registry of its own, as the module fills one
// (the built-in browser app first), and compares them:
//   {"old": FILE, "new": FILE, "differ": BOOL,
//    "appKeys": [{"group", "appKey", "added": [ITEM], "removed": [ITEM],
//                 "changed": [CHANGE], "unreachable": [ITEM],
//                 "reachable": [ITEM]}, ...],   (only app keys that differ)
//    "searches": [{"name", "old": [ANSWER], "new": [ANSWER]}, ...],
//    "summary": {"added", "removed", "changed", "unreachable", "reachable",
//                "searches"}}
// ITEM: {"position", "id", "name", "des", "view", "disptype", "metaList",
// "exMetaList"}, an added one with "unreachable": true when no query can
// return it. CHANGE: {"old": ITEM, "new": ITEM, "attributes": [NAME, ...],
// "metaList" / "exMetaList": {"added": [...], "removed": [...]} (when the
// list differs), "moved": BOOL (its order among the items of both files
// changed)}. "unreachable" and "reachable": items of both files that no
// query can return now though one could before, or the other way round
// (the new file's ITEM). ANSWER: {"id",
// "name"} of each item the search returns, in order, with "builtIn": true
// for the built-in browser app; app keys are in key
// order, names in byte order. Items of an app key are matched by "id" and
// "name", the k-th of a pair with the k-th. Throws InputError when a file
// cannot be read or is not well-formed XML.
DataValue DiffConfigs(const std::string& old_file, const std::string& new_file);

// The same for people: nothing when the two register the same.
std::string DiffText(const DataValue& diff);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_DIFF_CONFIG_DIFF_H_
