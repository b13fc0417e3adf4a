# The schema against the files it describes, with xmllint:
#  - every example and fixture file that `tessel check --strict` calls clean
#    and whose top element is MetaAppConfig (the name the schema asks for)
#    validates;
#  - every file of fixtures/schema_invalid is refused by both.
#
#   cmake -DXMLLINT=... -DTESSEL=... -DSCHEMA=... -DSOURCE_DIR=... -P validate_schema.cmake
file(GLOB_RECURSE files
  ${SOURCE_DIR}/examples/*.xml
  ${SOURCE_DIR}/tests/*/fixtures/*.xml
  ${SOURCE_DIR}/fuzz/corpus/config/*.xml)
list(FILTER files EXCLUDE REGEX "/schema_invalid/")

set(validated 0)
foreach(file IN LISTS files)
  execute_process(COMMAND ${TESSEL} check --strict ${file}
                  RESULT_VARIABLE clean OUTPUT_QUIET ERROR_QUIET)
  file(READ ${file} text LIMIT 4096)
  string(REGEX REPLACE "<[?!][^>]*>" "" text "${text}")  # declarations, comments
  if(NOT clean EQUAL 0 OR NOT text MATCHES "^[ \t\r\n]*<MetaAppConfig[ \t\r\n/>]")
    continue()
  endif()
  execute_process(COMMAND ${XMLLINT} --noout --schema ${SCHEMA} ${file}
                  RESULT_VARIABLE valid OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "check calls ${file} clean, the schema refuses it:\n${err}")
  endif()
  math(EXPR validated "${validated} + 1")
endforeach()
if(validated LESS 2)  # the example platform and the clean fixture at least
  message(FATAL_ERROR "only ${validated} files were validated")
endif()

file(GLOB invalid ${SOURCE_DIR}/tests/e2e/fixtures/schema_invalid/*.xml)
if(NOT invalid)
  message(FATAL_ERROR "no files in fixtures/schema_invalid")
endif()
foreach(file IN LISTS invalid)
  execute_process(COMMAND ${XMLLINT} --noout --schema ${SCHEMA} ${file}
                  RESULT_VARIABLE valid OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${TESSEL} check --strict ${file}
                  RESULT_VARIABLE clean OUTPUT_QUIET ERROR_QUIET)
  if(valid EQUAL 0 OR clean EQUAL 0)
    message(FATAL_ERROR "${file}: the schema (${valid}) and check (${clean}) must both refuse it")
  endif()
endforeach()
message(STATUS "${validated} files validate; the schema and check refuse every invalid one")
