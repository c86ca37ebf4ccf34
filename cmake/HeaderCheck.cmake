# Every header compiles on its own (cmake/CheckHeaders.cmake), checked by CTest with clang's
# syntax-only pass: one test per folder, so the tests spread over the cores. The headers changed
# since main and those that include them are checked (cmake/HeaderScope.cmake), or every header
# with SKARN_CHECK_ALL_HEADERS=1 in the environment. The
# precompiled headers the check uses are built with the tree, with the templates they use already
# instantiated (else every header would instantiate them again: half a CPU-second each).

# The sources changed since the last state `make test` saw pass compile without the precompiled
# header too (the fuzzing tree and -DSKARN_PCH=OFF build without one), each with its own command,
# syntax only. SourcesAloneScope checks which sources the check takes, on small repositories.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME SourcesAlone
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-sources-alone
                   ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} 2)
  # Two compiles at once: a core's two slots each.
  set_tests_properties(SourcesAlone PROPERTIES PROCESSORS 4 TIMEOUT 1800)
  add_test(NAME SourcesAloneScope
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/check-sources-alone-test
                   ${PROJECT_SOURCE_DIR}/scripts/check-sources-alone ${CMAKE_CXX_COMPILER})
  set_tests_properties(SourcesAloneScope PROPERTIES TIMEOUT 300)
endif()

find_program(SKARN_CLANGXX NAMES clang++)
if(NOT SKARN_CLANGXX)
  message(STATUS "clang++ not found: headers are not checked on their own")
  return()
endif()

set(_pch_dir ${CMAKE_BINARY_DIR}/header_check)
# The tree's headers, folder by folder, never inside a build tree (build/, build-bench/ ... or any
# folder holding a CMakeCache.txt): a configure writes headers there, so a glob that looked inside
# would find others at the next build and make CMake run again.
file(GLOB _top RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
file(GLOB _headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*.h)
foreach(_entry ${_top})
  set(_path ${PROJECT_SOURCE_DIR}/${_entry})
  if(NOT IS_DIRECTORY ${_path} OR _entry MATCHES "^(build|\\.)" OR EXISTS ${_path}/CMakeCache.txt
     OR _path STREQUAL CMAKE_BINARY_DIR)
    continue()
  endif()
  file(GLOB_RECURSE _found RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${_path}/*.h)
  list(APPEND _headers ${_found})
endforeach()
# Pieces of a source file rather than headers: each is included by one source after what it uses.
list(REMOVE_ITEM _headers conduits/common/ConduitEntryPoints.h)
set(_std "")
foreach(header ${_headers})
  file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include <[a-z_0-9]+>")
  list(APPEND _std ${includes})
endforeach()
list(REMOVE_DUPLICATES _std)
list(SORT _std)
list(JOIN _std "\n" _std)
file(CONFIGURE OUTPUT ${_pch_dir}/std.h CONTENT "// The standard headers the tree's headers use.\n${_std}\n")

set(_pchs "")
foreach(umbrella std Base:base/Base COM:com/COM UI:ui/UI MFC:mfc/MFC)
  string(REPLACE ":" ";" parts ${umbrella})
  list(GET parts 0 name)
  set(header ${_pch_dir}/${name}.h)
  if(NOT name STREQUAL "std")
    list(GET parts 1 path)
    file(CONFIGURE OUTPUT ${header} CONTENT "#include \"std.h\"\n#include \"platform/${path}.h\"\n")
  endif()
  add_custom_command(
    OUTPUT ${_pch_dir}/${name}.pch
    COMMAND ${SKARN_CLANGXX} -std=c++20 -I${PROJECT_SOURCE_DIR} -x c++-header ${header}
            -fpch-instantiate-templates
            -o ${_pch_dir}/${name}.pch -MD -MF ${_pch_dir}/${name}.pch.d
    DEPFILE ${_pch_dir}/${name}.pch.d
    DEPENDS ${header}
    COMMENT "Precompiling ${name}.h for the header check")
  list(APPEND _pchs ${_pch_dir}/${name}.pch)
endforeach()
add_custom_target(HeaderCheckPch ALL DEPENDS ${_pchs})

set(_groups "")
foreach(header ${_headers})
  get_filename_component(group ${header} DIRECTORY)
  string(REPLACE "/" "." group ${group})
  list(APPEND _groups ${group})
  list(APPEND _in_${group} ${header})
endforeach()
list(REMOVE_DUPLICATES _groups)
# Which headers need checking: those changed since main and their includers (a CPU-second each).
add_test(NAME HeadersAlone.scope
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${_pch_dir}/scope.txt
                 -P ${PROJECT_SOURCE_DIR}/cmake/HeaderScope.cmake)
set_tests_properties(HeadersAlone.scope PROPERTIES FIXTURES_SETUP HeaderScope)
foreach(group ${_groups})
  add_test(NAME HeadersAlone.${group}
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DCOMPILER=${SKARN_CLANGXX}
                   -DPCH_DIR=${_pch_dir} "-DHEADERS=${_in_${group}}" -DSCOPE=${_pch_dir}/scope.txt
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckHeaders.cmake)
  set_tests_properties(HeadersAlone.${group} PROPERTIES FIXTURES_REQUIRED HeaderScope)
endforeach()
