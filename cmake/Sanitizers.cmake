# Build types for the sanitizers:
#   -DCMAKE_BUILD_TYPE=Asan  AddressSanitizer + UndefinedBehaviorSanitizer (leaks included)
#   -DCMAKE_BUILD_TYPE=Tsan  ThreadSanitizer
# Line tables only (-g1): reports keep their files, lines and functions, and
# the builds compile a third faster than with full debug information.
set(_asan_flags "-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all")
set(_tsan_flags "-O1 -g1 -fno-omit-frame-pointer -fsanitize=thread")
# Defaults only: a value the user put in the cache stays. project() leaves an
# empty entry for the build type it is given (CMAKE_CXX_FLAGS_ASAN when
# configured with -DCMAKE_BUILD_TYPE=Asan), which would hide the default, so
# an empty entry takes it too.
macro(tessel_default_flags variable value doc)
  if(NOT ${variable})
    set(${variable} "${value}" CACHE STRING "${doc}" FORCE)
  endif()
endmacro()
foreach(lang C CXX)
  tessel_default_flags(CMAKE_${lang}_FLAGS_ASAN "${_asan_flags}" "Flags of the Asan build type")
  tessel_default_flags(CMAKE_${lang}_FLAGS_TSAN "${_tsan_flags}" "Flags of the Tsan build type")
endforeach()
foreach(kind EXE SHARED MODULE)
  tessel_default_flags(CMAKE_${kind}_LINKER_FLAGS_ASAN "-fsanitize=address,undefined"
                       "Link flags of the Asan build type")
  tessel_default_flags(CMAKE_${kind}_LINKER_FLAGS_TSAN "-fsanitize=thread"
                       "Link flags of the Tsan build type")
endforeach()
mark_as_advanced(CMAKE_C_FLAGS_ASAN CMAKE_CXX_FLAGS_ASAN CMAKE_C_FLAGS_TSAN CMAKE_CXX_FLAGS_TSAN)
