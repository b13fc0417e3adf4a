# Warning flags shared by every target of the project. TESSEL_WERROR turns them
# into errors (CI sets it).
option(TESSEL_WERROR "Treat compiler warnings as errors" OFF)

add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(TESSEL_WERROR)
  target_compile_options(tessel_warnings INTERFACE -Werror)
endif()
