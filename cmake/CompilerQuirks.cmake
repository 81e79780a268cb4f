# ravi_gcc12_string_restrict(file...): GCC 12 warns of an overlapping
# memcpy inside std::string where a one-letter literal goes before a string
# ("m" + std::to_string(w)): its inlining of basic_string::_M_replace sees a
# size it cannot rule out, a false positive in the standard library (GCC bug
# 105329). Only these files, only -Wrestrict, only GCC 12.
function(ravi_gcc12_string_restrict)
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
