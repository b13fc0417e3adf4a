# cmake -P script: installs the build into a scratch prefix and runs the
# installed tessel, which must find the module and the example platform in
# the install without being told. EMULATOR, when set, starts the program
# (Wine for the Windows build); EXE_SUFFIX is the programs' file suffix.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(tessel ${prefix}/bin/tessel${EXE_SUFFIX})
if(NOT EXISTS ${tessel})
  message(FATAL_ERROR "tessel is not installed in bin/")
endif()
if(EMULATOR)  # Windows has no man; the page comes as it is written
  set(man_page share/man/man1/tessel.1)
else()
  set(man_page share/man/man1/tessel.1.gz)
endif()
if(NOT EXISTS ${prefix}/${man_page})
  message(FATAL_ERROR "the manual page is not installed (${man_page})")
endif()
# The schema once, beside the example platform.
file(GLOB_RECURSE schemas RELATIVE ${prefix} ${prefix}/*.xsd)
if(NOT schemas STREQUAL "share/tessel/MetaAppConfig.xsd")
  message(FATAL_ERROR "the configuration schema should be installed once, as "
                      "share/tessel/MetaAppConfig.xsd, not as: ${schemas}")
endif()
# The documents the manual page's SEE ALSO names; their examples check files
# that the install holds, not the source tree's test fixtures.
foreach(doc configuration.md tessel.md embedding.md)
  if(NOT EXISTS ${prefix}/share/doc/tessel/${doc})
    message(FATAL_ERROR "share/doc/tessel/${doc}, named by the manual page, is not installed")
  endif()
  file(STRINGS ${prefix}/share/doc/tessel/${doc} test_paths REGEX "tests/e2e/fixtures")
  if(test_paths)
    message(FATAL_ERROR "share/doc/tessel/${doc} cites the source tree's fixtures: ${test_paths}")
  endif()
endforeach()
file(STRINGS ${prefix}/share/doc/tessel/tessel.md checked REGEX "^    \\$ tessel check .*examples/check/")
foreach(line IN LISTS checked)
  string(REGEX MATCH "examples/check/[^ ;]+" file "${line}")
  if(NOT EXISTS ${prefix}/share/doc/tessel/${file})
    message(FATAL_ERROR "share/doc/tessel/tessel.md checks ${file}, which is not installed beside it")
  endif()
endforeach()
if(NOT checked)
  message(FATAL_ERROR "share/doc/tessel/tessel.md shows no check of examples/check/")
endif()

# See tessel_runner.cpp: dynamic TLS of the dlopen'ed module and this
# toolchain's sanitizer runtime.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:intercept_tls_get_addr=0")
else()
  set(ENV{ASAN_OPTIONS} "intercept_tls_get_addr=0")
endif()

# The source tree is out of reach: the defaults must come from the install.
set(ENV{HOME} ${WORK_DIR}/home)
unset(ENV{TESSEL_MODULE})
unset(ENV{XDG_DATA_HOME})
run(${EMULATOR} ${tessel} --data-dir ${WORK_DIR}/data open https://example.org/)
if(NOT last_output STREQUAL "{\"found\": true, \"opened\": [\"https://nav.nimbo.example/jump?url=https%3A%2F%2Fexample.org%2F\"]}\n")
  message(FATAL_ERROR "unexpected output of open: ${last_output}")
endif()
run(${EMULATOR} ${tessel} check --report)
if(EMULATOR)  # a Windows path, under the drive Wine maps the prefix to
  set(example_file "[A-Z]:[^\"]*share.+tessel.+platform.+NimboApp.+MetaAppConfig.xml")
else()
  set(example_file "${prefix}/share/tessel/platform/NimboApp/MetaAppConfig.xml")
endif()
if(NOT last_output MATCHES "\"file\": \"${example_file}\"")
  message(FATAL_ERROR "check did not read the installed example: ${last_output}")
endif()
run(${EMULATOR} ${tessel} --data-dir ${WORK_DIR}/data search "{\"Selection\": \"word\"}")
if(NOT last_output MATCHES "\"AppName\": \"Dictionary\"")
  message(FATAL_ERROR "search did not use the installed example: ${last_output}")
endif()
