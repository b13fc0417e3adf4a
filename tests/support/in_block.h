// A value made in one value block, as a search's result items are: the
// table {"a": copy of `data`, "b": `text`, "c": 3}. Needs src/ among the
// include folders.

#ifndef TESSEL_TESTS_SUPPORT_IN_BLOCK_H_
#define TESSEL_TESTS_SUPPORT_IN_BLOCK_H_

#include <string_view>

#include "data/sorted_table.h"
#include "data/value_block.h"
#include "tessel/data_value.h"

namespace tessel::testing {

// `copied`, when given, tells whether the copy went into the block (false
// for one nested too deep, which is copied the plain way).
inline DataValue InBlock(const DataValue& data, std::string_view text, bool* copied = nullptr) {
  static const internal::SortedTable::Key kA{"a"}, kB{"b"}, kC{"c"};
  internal::BlockPlan plan;
  plan.AddTable(3);
  plan.AddText(text);
  const bool in_block = plan.AddCopy(data);
  if (copied != nullptr) *copied = in_block;
  internal::ValueBlock block(plan);
  DataValue made;
  internal::SortedTable table(block, made, 3);
  DataValue& a = table.Add(kA);
  if (in_block) {
    block.SetCopy(a, data);
  } else {
    a = data;
  }
  block.SetText(table.Add(kB), text);
  table.Add(kC) = 3;
  return made;
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_IN_BLOCK_H_
