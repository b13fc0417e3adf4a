# Included by the test folders: in the sanitizer builds, test code is built
# without optimization (-O0). The module's code under test keeps -O1; the
# tests' own code is most of what those builds compile, and at -O0 it
# compiles in about 60% of the time while the sanitizers check it as closely.
foreach(_lang C CXX)
  foreach(_config ASAN TSAN)
    string(REGEX REPLACE "(^| )-O1( |$)" "\\1-O0\\2" CMAKE_${_lang}_FLAGS_${_config}
                         "${CMAKE_${_lang}_FLAGS_${_config}}")
  endforeach()
endforeach()
