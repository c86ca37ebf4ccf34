# Fails when a header does not compile on its own: each header is compiled alone (syntax only), so
# one that leans on an include it lacks, which the precompiled header of a normal build would
# supply, is caught. Run as
#   cmake -DSOURCE_DIR=<checkout> -DCOMPILER=<clang++> -DPCH_DIR=<folder> -DHEADERS=<a.h;b.h>
#         [-DSCOPE=<file>] -P cmake/CheckHeaders.cmake
# Only the headers the SCOPE file lists are compiled (cmake/HeaderScope.cmake writes it), or all
# when it says ALL.
# To keep the check cheap, the standard library comes precompiled (so a missing standard include
# is not caught here), and a header that includes a platform umbrella header (Base.h, COM.h, UI.h,
# MFC.h) gets that umbrella precompiled too, as it asked for it itself (HeaderCheckPch.cmake builds
# them).
cmake_minimum_required(VERSION 3.25)

if(SCOPE)
  file(STRINGS ${SCOPE} scope)
  if(NOT "ALL" IN_LIST scope)
    list(FILTER HEADERS INCLUDE REGEX ".")
    set(wanted "")
    foreach(header IN LISTS HEADERS)
      if(header IN_LIST scope)
        list(APPEND wanted ${header})
      endif()
    endforeach()
    set(HEADERS "${wanted}")
  endif()
endif()

set(failures "")
set(count 0)
foreach(header IN LISTS HEADERS)
  if(header STREQUAL "")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  file(STRINGS ${SOURCE_DIR}/${header} umbrellas
       REGEX "^#include \"platform/(base/Base|com/COM|ui/UI|mfc/MFC)\\.h\"")
  set(pch std)
  foreach(umbrella MFC UI COM Base)
    if(umbrellas MATCHES "/${umbrella}\\.h\"" AND NOT header MATCHES "/${umbrella}\\.h$")
      set(pch ${umbrella})
      break()
    endif()
  endforeach()
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wno-pragma-once-outside-header -I${SOURCE_DIR}
            -DSKARN_TEST_BIN_DIR="" -DSKARN_SOURCE_DIR="" -DSKARN_TEST_OUTPUT_DIR=""
            -include-pch ${PCH_DIR}/${pch}.pch -x c++ ${SOURCE_DIR}/${header}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(APPEND failures "${header}:\n${output}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Headers that do not compile on their own:\n${failures}")
endif()
message(STATUS "${count} headers compile on their own")
