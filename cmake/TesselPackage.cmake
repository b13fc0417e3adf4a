# Installation: public headers, the libraries, a CMake package and two
# pkg-config files, so that a host builds against an installed Tessel.
#
#   find_package(Tessel 0.5)  ->  Tessel::tessel    the module with its headers
#                                 Tessel::data      the DataValue library (static)
#                                 Tessel::json      JSON text for DataValue (static)
#                                 Tessel::platform  the platform's control interface and its
#                                                   four libraries (platform/CMakeLists.txt)
#   pkg-config                ->  tessel, tessel-platform
#
# Each install() names the part of the install it belongs to, as the packages
# split it (cmake/TesselCPack.cmake): runtime (the shared libraries), dev
# (the default: headers, static libraries, the CMake package, pkg-config) and
# program (tessel, its manual page, the example platform and the documents).
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tessel
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(FILES ${TESSEL_GENERATED_INCLUDE_DIR}/tessel/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessel)

# A MinGW build's programs and DLLs need its C++ runtime DLLs beside them.
if(MINGW AND TESSEL_WINDOWS_RUNTIME_DLLS)
  install(FILES ${TESSEL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

set(TESSEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessel)
install(EXPORT TesselTargets NAMESPACE Tessel:: DESTINATION ${TESSEL_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TesselConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TesselConfig.cmake INSTALL_DESTINATION ${TESSEL_CMAKE_DIR})
# 0.x: a minor version may change the interface, so 0.5 takes any 0.5.z.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TesselConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TesselConfig.cmake
              ${PROJECT_BINARY_DIR}/TesselConfigVersion.cmake
        DESTINATION ${TESSEL_CMAKE_DIR})

# pkg-config files find the prefix from where they lie, so the install can
# move. The module is found where the system looks for libraries (or where a
# host's own run path says); the platform's libraries are private to the
# install, so tessel-platform's Libs carry a run path into their folder. A
# Windows program finds its DLLs beside itself instead.
file(RELATIVE_PATH _tessel_pc_up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" _tessel_pc_up "${_tessel_pc_up}")
file(RELATIVE_PATH _tessel_pc_private /${CMAKE_INSTALL_LIBDIR} /${TESSEL_INSTALL_PRIVATE_LIBDIR})
if(WIN32)  # import libraries all in lib/
  set(_tessel_pc_private .)
  set(_tessel_pc_private_rpath "")
else()
  set(_tessel_pc_private_rpath " -Wl,-rpath,\${privatelibdir}")
endif()
foreach(pc tessel tessel-platform)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The documents, where the manual page's SEE ALSO names them (the schema is
# installed once, under share/tessel/, with the program), and beside them the
# configuration files their `tessel check` and `tessel diff` examples read
# (examples/check/, examples/diff/).
set(TESSEL_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessel)
install(FILES ${PROJECT_SOURCE_DIR}/docs/configuration.md
              ${PROJECT_SOURCE_DIR}/docs/embedding.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${TESSEL_INSTALL_DOC_DIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/tools/tessel/README.md
        DESTINATION ${TESSEL_INSTALL_DOC_DIR} RENAME tessel.md COMPONENT program)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/check ${PROJECT_SOURCE_DIR}/examples/diff
        DESTINATION ${TESSEL_INSTALL_DOC_DIR}/examples COMPONENT program)
