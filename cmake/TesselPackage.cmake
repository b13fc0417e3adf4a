# Installation: public headers, the libraries, a CMake package and a
# pkg-config file, so that a host builds against an installed Tessel.
#
#   find_package(Tessel)  ->  Tessel::data    the DataValue library (static)
#                             Tessel::json    JSON text for DataValue (static)
#                             Tessel::tessel  the module with its headers
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tessel
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(FILES ${TESSEL_GENERATED_INCLUDE_DIR}/tessel/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessel)

# Until the module library exists, Tessel::tessel stands for the headers and
# the DataValue library alone.
if(NOT TARGET tessel AND TARGET tessel_data)
  add_library(tessel_api INTERFACE)
  target_link_libraries(tessel_api INTERFACE tessel_data)
  set_target_properties(tessel_api PROPERTIES EXPORT_NAME tessel)
  install(TARGETS tessel_api EXPORT TesselTargets)
endif()

# The module links the platform libraries, so they go beside it. Their
# headers stay private: a host reaches the module through its eight exports.
foreach(lib platform_util platform_xml platform_url platform_render)
  if(TARGET ${lib})
    install(TARGETS ${lib} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                           RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# A MinGW build's programs and DLLs need its C++ runtime DLLs beside them.
if(MINGW AND TESSEL_WINDOWS_RUNTIME_DLLS)
  install(FILES ${TESSEL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(_tessel_pc_libs "")
if(TARGET tessel)
  string(APPEND _tessel_pc_libs " -ltessel")
endif()
if(TARGET tessel_json)
  string(APPEND _tessel_pc_libs " -ltessel_json")
endif()
if(TARGET tessel_data)
  string(APPEND _tessel_pc_libs " -ltessel_data")
endif()

set(TESSEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessel)
install(EXPORT TesselTargets NAMESPACE Tessel:: DESTINATION ${TESSEL_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TesselConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TesselConfig.cmake INSTALL_DESTINATION ${TESSEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TesselConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TesselConfig.cmake
              ${PROJECT_BINARY_DIR}/TesselConfigVersion.cmake
        DESTINATION ${TESSEL_CMAKE_DIR})

file(RELATIVE_PATH _tessel_pc_up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" _tessel_pc_up "${_tessel_pc_up}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessel.pc.in ${PROJECT_BINARY_DIR}/tessel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tessel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
