// The key-value data object behind IZyData and IZyDataRead.

#ifndef TESSEL_PLATFORM_UTIL_DATA_OBJECT_H_
#define TESSEL_PLATFORM_UTIL_DATA_OBJECT_H_

#include "nimbo/zy_data.h"

namespace nimbo::internal {

// A new, empty data object with one reference.
IZyData* NewDataObject();

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_DATA_OBJECT_H_
