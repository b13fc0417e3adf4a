# Header-only libraries of the build machine (Debian's nlohmann-json3-dev,
# libcli11-dev) in a cross build. Their packages' own targets put all of
# /usr/include on the include path, where the build machine's C library
# headers would shadow the cross compiler's; here each library gets a
# folder of its own that holds only a link to its headers.
#
#   tessel_host_header_library(<imported target> <folder under /usr/include> <package>)
function(tessel_host_header_library target folder package)
  if(TARGET ${target})
    return()
  endif()
  if(NOT IS_DIRECTORY /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} not found (Debian package ${package})")
  endif()
  set(mirror ${CMAKE_BINARY_DIR}/host-headers/${folder})
  file(MAKE_DIRECTORY ${mirror})
  file(CREATE_LINK /usr/include/${folder} ${mirror}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${mirror})
endfunction()
