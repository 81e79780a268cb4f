# The extension format of the gnome-shell installed where this is built:
# RAVI_SHELL_API is legacy (scripts, GNOME Shell 43 and 44) or modules
# (45 on, and where there is no gnome-shell); RAVI_SHELL_VERSIONS lists the
# shell versions of that format for an extension's metadata.json. Both the
# program's extension (dist/) and the tests' own (tools/xharness/) use it.
set(RAVI_GNOME_SHELL_API "" CACHE STRING "GNOME Shell extension format: legacy (43, 44) or modules (45 on); empty: as the installed gnome-shell")
set(RAVI_SHELL_API ${RAVI_GNOME_SHELL_API})
if(NOT RAVI_SHELL_API)
  set(RAVI_SHELL_API modules)
  execute_process(COMMAND gnome-shell --version OUTPUT_VARIABLE shell_version ERROR_QUIET RESULT_VARIABLE shell_found)
  if(shell_found EQUAL 0 AND shell_version MATCHES "([0-9]+)\\." AND CMAKE_MATCH_1 LESS 45)
    set(RAVI_SHELL_API legacy)
  endif()
endif()
if(RAVI_SHELL_API STREQUAL legacy)
  set(RAVI_SHELL_VERSIONS "\"43\", \"44\"")
else()
  set(RAVI_SHELL_VERSIONS "\"45\", \"46\", \"47\", \"48\", \"49\"")
endif()

# ravi_shell_extension_code(OUT DIR BODY): the code of an extension whose
# body is DIR/BODY, between DIR's head and tail of RAVI_SHELL_API's format.
function(ravi_shell_extension_code out dir body)
  set(parts ${dir}/${RAVI_SHELL_API}-head.js ${dir}/${body} ${dir}/${RAVI_SHELL_API}-tail.js)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${parts})
  set(code "")
  foreach(part ${parts})
    file(READ ${part} text)
    string(APPEND code "${text}")
  endforeach()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()
