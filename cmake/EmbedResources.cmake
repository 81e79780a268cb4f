# ravi_embed_resources(TARGET file...) makes an object library TARGET that
# holds the text of each file, found by its base name through
# platform/res/embedded.h. The files are read again whenever they change.
# An object library goes into the executable whole, so RES, which the table
# comes after on the link line, finds it whatever the order.
set(RAVI_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)

function(ravi_embed_resources target)
  set(files)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFILES=${files_arg} -P ${RAVI_EMBED_SCRIPT}
    DEPENDS ${files} ${RAVI_EMBED_SCRIPT}
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${out})
  target_link_libraries(${target} PRIVATE ravi_res)
endfunction()
