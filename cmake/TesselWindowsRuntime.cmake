# What a MinGW build adds after each project() call (the toolchain file names
# this file): the runtime DLLs beside the built programs, so that they start
# under Wine (or on Windows) straight from the build's bin folder, and the
# names of those copies (which the install takes). The copies are stripped of
# the compiler's debug information: libstdc++-6.dll shrinks from 21 MB to 4.
include_guard(GLOBAL)

# The compiler checks' own projects (try_compile) come here too, before the
# binary tools are known (no CMAKE_STRIP): they need no copies.
if(NOT MINGW OR CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
  return()
endif()

set(TESSEL_WINDOWS_RUNTIME_DLLS)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
foreach(name IN ITEMS libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The compiler echoes a bare name back when it does not have the file.
  if(NOT IS_ABSOLUTE "${dll}" OR NOT EXISTS "${dll}")
    message(FATAL_ERROR "MinGW runtime DLL not found: ${name}")
  endif()
  get_filename_component(dll "${dll}" REALPATH)
  set(copy ${CMAKE_BINARY_DIR}/bin/${name})
  if(NOT EXISTS ${copy} OR ${dll} IS_NEWER_THAN ${copy})
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug -o ${copy} ${dll} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  list(APPEND TESSEL_WINDOWS_RUNTIME_DLLS ${copy})
endforeach()

# DLLs under their own names (tessel.dll, zyutil.dll), as Windows programs
# load them, not with the "lib" of MinGW's default.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
