// The data that a search hands each found app.

#ifndef TESSEL_SRC_LOOKUP_RESULT_DATA_H_
#define TESSEL_SRC_LOOKUP_RESULT_DATA_H_

#include "tessel/data_value.h"

namespace tessel::internal {

// An array value with keyed members is taken as it is (a copy). Otherwise the
// first member (k, v) of each sequence element that is an array value with
// keyed members is gathered into one table: the first v under k as it is,
// later ones appended to a list under k. Null when nothing contributes.
DataValue MakeResultData(const DataValue& value);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_RESULT_DATA_H_
