# Each folder of src/ is one library target, and a target's users reach the
# headers of that folder only: tessel_folder_headers(TARGET FOLDER) gives
# TARGET an include root that holds FOLDER alone (a link to src/FOLDER), so
# "FOLDER/name.h" resolves for whoever links TARGET and any other folder's
# header does not. A file of src/ can include only the folders its target
# links, and the compiler, not habit, keeps the layers one way. A subfolder
# (module/store) is a target of its own the same way; its parent's root
# holds it too, so tests/layers/include_graph.py keeps the parent's other
# users out of it. The host program's folders (tools/tessel/cli, ...) are
# targets the same way: tessel_folder_headers(TARGET FOLDER tools/tessel)
# names the tree that holds FOLDER when it is not src/.
function(tessel_folder_headers target folder)
  set(tree src)
  if(ARGC GREATER 2)
    set(tree ${ARGV2})
  endif()
  set(root ${PROJECT_BINARY_DIR}/folder_headers/${folder})
  if(NOT tree STREQUAL "src")
    set(root ${PROJECT_BINARY_DIR}/folder_headers/${tree}/${folder})
  endif()
  get_filename_component(parent ${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${root}/${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${tree}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()
