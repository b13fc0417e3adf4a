# cmake -P script: installs the build into a scratch prefix, then builds
# against it, with nothing from the source tree but the sources themselves:
# the consumer project and the example host through find_package(Tessel),
# and the example host through the README's own pkg-config line. Each
# program runs and must report success. Given PREFIX (the packages unpacked,
# scripts/package.sh), it builds against that instead of installing.
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

if(DEFINED PREFIX)
  set(prefix ${PREFIX})
else()
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

# What the install holds for hosts.
foreach(file include/tessel/tessel.h include/tessel/data_value.h include/tessel/version.h
             include/nimbo_control/control.h include/nimbo/export.h
             lib/cmake/Tessel/TesselConfig.cmake lib/cmake/Tessel/TesselConfigVersion.cmake
             lib/pkgconfig/tessel.pc lib/pkgconfig/tessel-platform.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# See tests/e2e/tessel_runner.cpp: dynamic TLS of a dlopen'ed module and this
# toolchain's sanitizer runtime.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:intercept_tls_get_addr=0")
else()
  set(ENV{ASAN_OPTIONS} "intercept_tls_get_addr=0")
endif()

function(build_project name source_dir)
  run(${CMAKE_COMMAND} -S ${source_dir} -B ${WORK_DIR}/${name} -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/${name})
endfunction()

function(expect_output program expected)
  if(NOT last_output MATCHES "${expected}")
    message(FATAL_ERROR "unexpected output of ${program}:\n${last_output}")
  endif()
endfunction()

# find_package(Tessel 0.5): the consumer, then the example host.
build_project(consumer ${CONSUMER_DIR})
run(${WORK_DIR}/consumer/consumer)
expect_output(consumer "consumer: ok")

set(host_build ${WORK_DIR}/example-host)
build_project(example-host ${EXAMPLE_HOST_DIR})
run(${host_build}/example_host ${host_build}/platform ${WORK_DIR}/data)
expect_output(example_host "configuration: ${host_build}/platform/NimboApp/MetaAppConfig.xml loaded \\(items: 1\\)")
# Apps registered from code have no number and no name of their own.
expect_output(example_host "\"AppDes\": \"Remind me of a text\", \"AppHanler\": [1-9][0-9]*, \"AppID\": 0, \"AppName\": \"\"")
expect_output(example_host "callback: cookie 100, app 501 \\(type 1\\) platformmisc:NimboApp/NoteEditor.app")
expect_output(example_host "handler: cookie 101, remind of \"buy milk\"")
expect_output(example_host "opened: https://nav.nimbo.example/jump\\?url=https%3A%2F%2Fexample.org")
expect_output(example_host "example_host: ok")
if(NOT IS_DIRECTORY ${WORK_DIR}/data/NimboApp)
  message(FATAL_ERROR "example_host: no storage folder under its data folder")
endif()
run(${host_build}/example_load_by_name ${host_build}/platform ${WORK_DIR}/data)
expect_output(example_load_by_name "by name: 1 item")

# A folder without a configuration file: the host says so and fails.
file(MAKE_DIRECTORY ${WORK_DIR}/empty-platform)
execute_process(COMMAND ${host_build}/example_host ${WORK_DIR}/empty-platform ${WORK_DIR}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "configuration: none at platformmisc:" OR NOT err MATCHES "no usable configuration")
  message(FATAL_ERROR "example_host on an empty platform folder (${rc}):\n${out}\n${err}")
endif()

# The README's pkg-config line, as written there but for the prefix, the
# source file and the program's name, run by a shell with nothing in the
# environment but PATH. The program then starts with no environment at all:
# the run path from pkg-config finds the libraries.
file(STRINGS ${README} pc_lines REGEX "^    c\\+\\+ .*pkg-config")
list(LENGTH pc_lines pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "README.md should hold one pkg-config build line, not ${pc_count}")
endif()
string(STRIP "${pc_lines}" pc_line)
string(REPLACE "/opt/tessel" "${prefix}" pc_line "${pc_line}")
string(REPLACE " host.cpp " " ${EXAMPLE_HOST_DIR}/host.cpp " pc_line "${pc_line}")
string(REPLACE " -o host " " -o ${WORK_DIR}/host-pc " pc_line "${pc_line}")
if(NOT pc_line MATCHES "${WORK_DIR}/host-pc" OR NOT pc_line MATCHES "${EXAMPLE_HOST_DIR}/host.cpp")
  message(FATAL_ERROR "the README's pkg-config line has changed its shape: ${pc_lines}")
endif()
run(env -i "PATH=$ENV{PATH}" sh -c "${pc_line} ${CXX_FLAGS} ${LINK_FLAGS}")
# Sanitizer builds need their runtime's options; they do not find libraries.
set(sanitizer_env "")
foreach(var ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS LSAN_OPTIONS)
  if(DEFINED ENV{${var}})
    list(APPEND sanitizer_env "${var}=$ENV{${var}}")
  endif()
endforeach()
run(env -i ${sanitizer_env} ${WORK_DIR}/host-pc ${host_build}/platform ${WORK_DIR}/data-pc)
expect_output(host-pc "example_host: ok")
