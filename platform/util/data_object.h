// The key-value data object behind IZyData and IZyDataRead.

#ifndef NIMBO_UTIL_DATA_OBJECT_H_
#define NIMBO_UTIL_DATA_OBJECT_H_

#include "nimbo/zy_data.h"

namespace nimbo::internal {

// A new, empty data object with one reference.
IZyData* NewDataObject();

}  // namespace nimbo::internal

#endif  // NIMBO_UTIL_DATA_OBJECT_H_
