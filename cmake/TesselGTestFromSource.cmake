# GoogleTest for a cross build. Debian's libgtest-dev holds libraries for the
# build machine only, but it also ships the sources (/usr/src/googletest):
# they are compiled here with the cross compiler, and the usual imported
# names (GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main)
# stand for the targets they make.
include_guard(GLOBAL)

set(TESSEL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build")
if(NOT EXISTS ${TESSEL_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${TESSEL_GTEST_SOURCE_DIR} "
                      "(Debian package libgtest-dev)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Windows threads instead
add_subdirectory(${TESSEL_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
