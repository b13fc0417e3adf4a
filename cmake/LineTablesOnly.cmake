# Included by folders whose programs only need to be debuggable by file and
# line (tests, benchmarks, the host program): in an optimized build with
# debug information, they carry line tables (-g1) instead of full debug
# information. The module's own libraries keep -g, which the ABI check reads;
# full debug information of the JSON and command-line templates doubles the
# compile time of a test file. CMAKE_<LANG>_FLAGS_<CONFIG> is scoped to the
# folder that includes this and those below it.
foreach(_lang C CXX)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO
                       "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
endforeach()
