# Build types for the sanitizers:
#   -DCMAKE_BUILD_TYPE=Asan  AddressSanitizer + UndefinedBehaviorSanitizer (leaks included)
#   -DCMAKE_BUILD_TYPE=Tsan  ThreadSanitizer
set(_asan_flags "-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all")
set(_tsan_flags "-O1 -g -fno-omit-frame-pointer -fsanitize=thread")
# Defaults only: a value the user put in the cache stays.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_ASAN "${_asan_flags}" CACHE STRING "Flags of the Asan build type")
  set(CMAKE_${lang}_FLAGS_TSAN "${_tsan_flags}" CACHE STRING "Flags of the Tsan build type")
endforeach()
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_ASAN "-fsanitize=address,undefined" CACHE STRING
      "Link flags of the Asan build type")
  set(CMAKE_${kind}_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING
      "Link flags of the Tsan build type")
endforeach()
mark_as_advanced(CMAKE_C_FLAGS_ASAN CMAKE_CXX_FLAGS_ASAN CMAKE_C_FLAGS_TSAN CMAKE_CXX_FLAGS_TSAN)
