# The native Windows program (windows/), cross-built with MinGW-w64 as a
# project of its own in ${CMAKE_BINARY_DIR}/windows: the converter of the
# pixel grids runs on the build machine first, then the cross build.
# Without the toolchain there is no Windows program (and its tests skip).
add_executable(make_resource_files ${PROJECT_SOURCE_DIR}/windows/make_resource_files.cpp)
target_link_libraries(make_resource_files PRIVATE ravi_res)

set(RAVI_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(RAVI_WINDOWS_EXE ${RAVI_WINDOWS_DIR}/ravireda.exe)
find_program(RAVI_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(RAVI_MINGW_WINDRES x86_64-w64-mingw32-windres)

if(RAVI_MINGW_CXX AND RAVI_MINGW_WINDRES)
  set(resource_dir ${CMAKE_BINARY_DIR}/windows-resources)
  set(grids ${PROJECT_SOURCE_DIR}/resources/vudedo.cursor ${PROJECT_SOURCE_DIR}/resources/about.icon)
  add_custom_command(
    OUTPUT ${resource_dir}/vudedo.cursor ${resource_dir}/about.icon
    COMMAND make_resource_files ${resource_dir} ${grids}
    DEPENDS make_resource_files ${grids}
    COMMENT "Making the Windows cursor and icon files from the pixel grids"
    VERBATIM)
  add_custom_target(ravi_windows_resources DEPENDS ${resource_dir}/vudedo.cursor ${resource_dir}/about.icon)

  include(ExternalProject)
  ExternalProject_Add(ravireda_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows
    BINARY_DIR ${RAVI_WINDOWS_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DRAVI_WERROR=${RAVI_WERROR}
      -DRAVI_RESOURCE_FILES=${resource_dir}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS ravi_windows_resources)
  set(RAVI_HAVE_WINDOWS_BUILD ON)
else()
  message(STATUS "No MinGW-w64 toolchain: no Windows program")
  set(RAVI_HAVE_WINDOWS_BUILD OFF)
endif()
