# The program's files and its version, written once for the Linux build
# (CMakeLists.txt) and the Windows build (windows/CMakeLists.txt), each of
# which includes this file before its project(). Paths are from the
# project's root.
set(RAVI_VERSION 1.3)

set(RAVI_PROGRAM_SOURCES
  eyes/state.cpp
  eyes/layout.cpp
  eyes/figures.cpp
  eyes/tick.cpp
  state/appstate.cpp
  state/settings.cpp
  shell/winmain.cpp
  shell/wndproc.cpp
  shell/seethrough.cpp
  commands/menu.cpp
  commands/frame.cpp
  commands/about.cpp
  commands/color.cpp)

# The resource script and the pictures it names.
set(RAVI_PROGRAM_RESOURCES
  resources/ravireda.rc
  resources/vudedo.cursor
  resources/about.icon)
