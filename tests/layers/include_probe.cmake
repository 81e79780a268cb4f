# cmake -DDB=FILE -DSOURCE=FILE -DHEADER=NAME -DEXPECT=found|missing -DOUT=DIR -DNAME=PROBE
#       -P include_probe.cmake
#
# Compiles a file that holds only `#include "HEADER"` exactly as SOURCE is
# compiled (the same command in the compilation database DB: its module's
# include roots, flags and definitions), and checks that the compiler finds
# the header (found) or says there is no such file (missing).
cmake_minimum_required(VERSION 3.25)

file(READ ${DB} db)
string(JSON count LENGTH "${db}")
math(EXPR last "${count} - 1")
set(command "")
foreach(i RANGE ${last})
  string(JSON file GET "${db}" ${i} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${db}" ${i} command)
    string(JSON dir GET "${db}" ${i} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "${SOURCE} is not in ${DB}")
endif()

set(probe ${OUT}/${NAME}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
separate_arguments(args UNIX_COMMAND "${command}")
set(run "")
set(next "")
foreach(arg ${args})
  if(next STREQUAL "-o")
    set(arg ${probe}.o)
  elseif(next STREQUAL "-c")
    set(arg ${probe})
  endif()
  list(APPEND run "${arg}")
  set(next "${arg}")
endforeach()
execute_process(COMMAND ${run} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE ${probe} ${probe}.o)

string(FIND "${err}" "${HEADER}: No such file or directory" missing)
if(EXPECT STREQUAL "found" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "a source compiled as ${SOURCE} does not compile with ${HEADER}:\n${err}")
elseif(EXPECT STREQUAL "missing" AND (rc EQUAL 0 OR missing EQUAL -1))
  message(FATAL_ERROR "a source compiled as ${SOURCE} sees ${HEADER}, which its module may not use:\n${err}")
endif()
message(STATUS "${SOURCE}: ${HEADER} ${EXPECT}")
