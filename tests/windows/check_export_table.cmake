# The module's export table, read from the DLL with the cross objdump: exactly
# the eight undecorated names, under the DLL's own name.
#   cmake -DOBJDUMP=... -DDLL=... -P check_export_table.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[ *[0-9]+\\] [^\n]*\n)*)" table "${dump}")
if(NOT table)
  message(FATAL_ERROR "no export name table in ${DLL}:\n${dump}")
endif()
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${CMAKE_MATCH_1}")
set(names)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
message(STATUS "exports: ${names}")

set(expected xnAppRegister xnAppRequest xnAppSearch xnAppSearchByAction xnGetAppInfo
             xnGetAppListCount xnQueryAppMetaList xnTesselInit)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "export table is\n  ${names}\nnot\n  ${expected}")
endif()

if(NOT dump MATCHES "\nName[ \t]+[0-9a-fA-F]+ tessel\\.dll\n")
  message(FATAL_ERROR "the export directory does not name tessel.dll")
endif()
