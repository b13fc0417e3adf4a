# cmake -P script: the host built against this build's module runs; the host
# built against the previous binary interface's module is refused by the
# loader, although this build's libtessel, under all its names, is in the
# one folder the loader is told to look in.
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
get_filename_component(module_name ${MODULE} NAME)
file(COPY ${MODULE} DESTINATION ${WORK_DIR})
string(REPLACE "|" ";" MODULE_LINKS "${MODULE_LINKS}")
foreach(link IN LISTS MODULE_LINKS)
  file(CREATE_LINK ${module_name} ${WORK_DIR}/${link} SYMBOLIC)
endforeach()
set(ENV{LD_LIBRARY_PATH} ${WORK_DIR})

run(${CURRENT_HOST})
if(NOT last_output STREQUAL "soname host: 3 elements\n")
  message(FATAL_ERROR "the host built against this module: ${last_output}")
endif()

execute_process(COMMAND ${OLDER_HOST} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "." "\\." older_soname "${OLDER_SONAME}")
if(rc EQUAL 0 OR NOT err MATCHES "${older_soname}: cannot open shared object file" OR
   NOT out STREQUAL "")
  message(FATAL_ERROR "the host built against ${OLDER_SONAME} was not refused (${rc}):\n"
                      "${out}\n${err}")
endif()
