# Packages, made by CPack from the install's parts (cmake/TesselPackage.cmake)
# with `cmake --build --preset release --target package` (scripts/package.sh
# makes and checks them):
#
#   Linux    Debian packages split as Debian splits a library, stripped, the
#            debug information in -dbgsym packages beside them:
#              libtessel<soversion>  runtime: libtessel.so.X.Y and the platform's
#                                    libraries in /usr/lib/tessel/
#              libtessel-dev         dev: headers, libtessel.so, the static
#                                    libraries, the CMake package, pkg-config
#              tessel                program: bin/tessel, its manual page, the
#                                    example platform, the schema, the documents
#   Windows  one zip of the whole install, stripped: the DLLs and tessel.exe
#            in bin/, headers, import libraries, the documents
set(CPACK_PACKAGE_NAME tessel)
set(CPACK_PACKAGE_VENDOR "The Tessel developers")
set(CPACK_PACKAGE_CONTACT "Tessel developers <tessel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tessel-${PROJECT_VERSION}-win32)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack strips what it packages and keeps the debug information apart.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The program's platform libraries are in the runtime package's staging
# folder, beside the program's (dpkg-shlibdeps runs in the latter).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../runtime/usr/${TESSEL_INSTALL_PRIVATE_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(TESSEL_DEBIAN_RUNTIME_PACKAGE libtessel${TESSEL_SOVERSION})
set(_tessel_exact_runtime "${TESSEL_DEBIAN_RUNTIME_PACKAGE} (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TESSEL_DEBIAN_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# ldconfig runs when the package comes and goes.
file(WRITE ${PROJECT_BINARY_DIR}/debian/runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/runtime/triggers)
# Each description: the synopsis, then the long description (an empty line
# between paragraphs).
set(_tessel_about "The Tessel module keeps the registry of a messaging client's small apps,
filled from an XML configuration file and from code registrations; hosts
search it with DataValue, a self-describing variant, and dispatch requests
to an app's code handler or back to the host.")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "app directory module of a desktop messaging client
${_tessel_about}

This package holds the shared library and the platform libraries it runs on.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtessel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${_tessel_exact_runtime}")
set(CPACK_COMPONENT_DEV_DESCRIPTION "app directory module of a messaging client - development files
${_tessel_about}

This package holds the headers, the DataValue and JSON static libraries,
the CMake package (find_package(Tessel)) and the pkg-config files tessel
and tessel-platform, for building a host against the module.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tessel)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${_tessel_exact_runtime}")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "host program of the Tessel app directory module
${_tessel_about}

tessel loads the module as the messaging client does, plays the client's
side of the platform and speaks JSON: searches, requests, meta list
queries, a linter for configuration files and an explanation of what a
search visits. With its manual page, an example platform folder and the
documentation.")

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "Tessel module")
cpack_add_component(dev DISPLAY_NAME "Tessel development files" DEPENDS runtime)
cpack_add_component(program DISPLAY_NAME "tessel" DEPENDS runtime)

# What Debian wants of every package's documentation folder: the copyright
# and a changelog, the latter dated as CHANGELOG.md dates the version (today
# while it is unreleased). Only the packages install them.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _tessel_release_line
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+")
if(_tessel_release_line MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
  set(_tessel_release_date ${CMAKE_MATCH_1})
else()
  string(TIMESTAMP _tessel_release_date "%Y-%m-%d" UTC)
endif()
execute_process(COMMAND date -u -R -d "${_tessel_release_date} 12:00"
                OUTPUT_VARIABLE TESSEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
find_program(TESSEL_GZIP gzip REQUIRED)
foreach(component runtime dev program)
  string(TOUPPER ${component} _upper)
  set(TESSEL_DEBIAN_PACKAGE ${CPACK_DEBIAN_${_upper}_PACKAGE_NAME})
  set(_doc ${PROJECT_BINARY_DIR}/debian/${TESSEL_DEBIAN_PACKAGE})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${_doc}/changelog @ONLY)
  execute_process(COMMAND ${TESSEL_GZIP} -9nf ${_doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${_doc}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TESSEL_DEBIAN_PACKAGE}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
