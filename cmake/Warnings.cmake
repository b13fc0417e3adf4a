# Warning flags shared by every target of the project. TESSEL_WERROR turns them
# into errors (CI sets it).
option(TESSEL_WERROR "Treat compiler warnings as errors" OFF)

add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 at -O3 warns about a memcpy inside std::string's own operator+ that
# cannot overlap (a known false positive of that version's -Wrestrict).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tessel_warnings INTERFACE -Wno-restrict)
endif()
if(TESSEL_WERROR)
  target_compile_options(tessel_warnings INTERFACE -Werror)
endif()

# The module (src/) and the platform (platform/) also keep to these: no
# implicit narrowing or change of sign, no shadowed names, no C casts.
add_library(tessel_strict_warnings INTERFACE)
target_compile_options(tessel_strict_warnings INTERFACE
  -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
target_link_libraries(tessel_strict_warnings INTERFACE tessel_warnings)

# Clang checks the locking annotations (src/port/thread_annotations.h): what
# each lock guards and what each function requires. Other compilers ignore
# them; the fuzzers build with Clang and so does scripts/thread-safety.sh, so CI
# checks them.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tessel_strict_warnings INTERFACE -Wthread-safety -Wthread-safety-beta)
endif()
