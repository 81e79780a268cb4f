# ravi_module_headers(TARGET [PUBLIC header...]) gives a module of platform/
# its two include roots, staged in the build tree as links to the sources:
#   modules/<folder>/private/<folder>     the module's whole folder, for its
#                                         own sources ("gdi/dc_state.h")
#   modules/<folder>/public/<folder>/<h>  each header it shows to the targets
#                                         that link it ("gdi/surface.h")
# Neither root holds any other folder of platform/, so a source sees only its
# own module and the public headers of the modules its target links: an
# include of anything else is "No such file or directory". An INTERFACE
# target (headers only) gets the public root alone.
function(ravi_module_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "" "PUBLIC")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/modules/${folder})
  # Links only: removing the root never follows them into the sources.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/private ${root}/public/${folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/private/${folder} SYMBOLIC)
  foreach(header ${M_PUBLIC})
    get_filename_component(dir ${root}/public/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/public/${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root}/public)
  else()
    target_include_directories(${target} PRIVATE ${root}/private PUBLIC ${root}/public)
  endif()
endfunction()

# ravi_module_insides(TARGET FOLDER): TARGET, another target built from the
# module's folder (an entry point beside a backend), sees the module's
# private root too.
function(ravi_module_insides target folder)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/modules/${folder}/private)
endfunction()
