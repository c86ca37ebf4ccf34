# Helpers every folder uses to declare its targets.
#
#   skarn_library(Name [STATIC] [WINDOWS_NAME Name.dll] [DESCRIPTION text] SOURCES ... [LIBS ...])
#       A shared library (the platform, outside and system libraries).
#   skarn_module(Name [WINDOWS_NAME Name.dll] [DESCRIPTION text] SOURCES ... [LIBS ...]
#                [VERSION_VALUES Key=Value ...])
#       A plug-in loaded by name: no "lib" prefix, hidden visibility, exports marked SKARN_EXPORT.
#       VERSION_VALUES adds values to its version record (an add-in's "AddinClsid", say).
#   skarn_program(Name [WINDOWS_NAME Name.exe] [DESCRIPTION text] SOURCES ... [LIBS ...])
#   skarn_test(Name SOURCES ... [LIBS ...] [WAITING pattern ...])
#       A GoogleTest program; each test case runs in its own fresh SKARN_HOME. WAITING names the
#       test cases (GoogleTest filter patterns) that mostly wait: each pattern runs as a test of
#       its own that takes one of CTest's slots (see add_test below).
#
# Every library, module and program carries a version record (see platform/base/README.md).

set(SKARN_COMPANY "Dornwell" CACHE STRING "Company name in version records")
set(SKARN_PRODUCT "Skarn Desktop" CACHE STRING "Product name in version records")
set(SKARN_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

function(_skarn_version_record target windows_name description)
  set(extra "")
  foreach(value ${ARGN})
    string(APPEND extra "    \"${value}\\0\"\n")
  endforeach()
  if(NOT windows_name)
    set(windows_name ${target})
  endif()
  if(NOT description)
    set(description ${target})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated: the version record of ${windows_name}.
extern \"C\" __attribute__((section(\".skarn_version\"), used, visibility(\"hidden\")))
const char skarn_version_record_${target}[] =
    \"SKARNVR1\\0\"
    \"CompanyName=${SKARN_COMPANY}\\0\"
    \"FileDescription=${description}\\0\"
    \"FileVersion=${SKARN_FILE_VERSION}\\0\"
    \"InternalName=${target}\\0\"
    \"LegalCopyright=Copyright (C) ${SKARN_COMPANY}\\0\"
    \"OriginalFilename=${windows_name}\\0\"
    \"ProductName=${SKARN_PRODUCT}\\0\"
    \"ProductVersion=${SKARN_FILE_VERSION}\\0\"
${extra};
" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

function(_skarn_common target)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  _skarn_unity_alone(${target})
endfunction()

# The target's sources listed in SKARN_UNITY_ALONE are compiled on their own in a unity build.
function(_skarn_unity_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative IN_LIST SKARN_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Precompiled headers: every target precompiles the umbrella header of the highest platform layer
# it reaches (directly or through the libraries it links): MFC.h, UI.h, COM.h or Base.h; a test
# program also precompiles GoogleTest. Those headers are most of what a unit of this tree compiles.
#
# Each header is built once and shared: targets compiled with the same code-generation flags (PIC
# or PIE, visibility, -f options) share one precompiled header per layer, made by a small object
# library SkarnPch_<n> (`REUSE_FROM`). The compiler refuses a header built with other flags
# (-Winvalid-pch, an error with -Werror), so a target whose flags differ gets a header of its own.
# Targets are registered as they are declared and given their header at the end of configuration,
# when their libraries and properties are complete.
option(SKARN_PCH "Precompile the platform layers' umbrella headers" ON)
set(_SKARN_PLATFORM_RANK_PlatformBase 1)
set(_SKARN_PLATFORM_RANK_PlatformIPC 1)
set(_SKARN_PLATFORM_RANK_PlatformCOM 2)
set(_SKARN_PLATFORM_RANK_PlatformUI 3)
set(_SKARN_PLATFORM_RANK_PlatformMFC 4)
set(_SKARN_PLATFORM_UMBRELLA_1 platform/base/Base.h)
set(_SKARN_PLATFORM_UMBRELLA_2 platform/com/COM.h)
set(_SKARN_PLATFORM_UMBRELLA_3 platform/ui/UI.h)
set(_SKARN_PLATFORM_UMBRELLA_4 platform/mfc/MFC.h)
# Options that change no declaration a header makes; they need no header of their own.
set(_SKARN_PCH_NEUTRAL_OPTIONS -fno-semantic-interposition)

# The libraries a target links, its own and those it passes on to what links it.
function(_skarn_linked_libraries target out)
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  set(libs "")
  foreach(l ${direct} ${iface})
    if(l AND NOT l MATCHES "NOTFOUND$")
      list(APPEND libs ${l})
    endif()
  endforeach()
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()

# The highest platform layer a list of libraries reaches (0: none), remembered per target.
function(_skarn_platform_rank libs out)
  set(best 0)
  foreach(lib ${libs})
    if(NOT TARGET ${lib})
      continue()
    endif()
    if(DEFINED _SKARN_PLATFORM_RANK_${lib})
      set(rank ${_SKARN_PLATFORM_RANK_${lib}})
    else()
      get_property(rank GLOBAL PROPERTY _SKARN_RANK_OF_${lib})
      if("${rank}" STREQUAL "")
        _skarn_linked_libraries(${lib} next)
        set_property(GLOBAL PROPERTY _SKARN_RANK_OF_${lib} 0)
        _skarn_platform_rank("${next}" rank)
        set_property(GLOBAL PROPERTY _SKARN_RANK_OF_${lib} ${rank})
      endif()
    endif()
    if(rank GREATER best)
      set(best ${rank})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Registers a target for a shared precompiled header; kind is "test" for test programs.
function(_skarn_pch target)
  if(NOT SKARN_PCH OR SKARN_BUILD_FUZZ)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _SKARN_PCH_TARGETS ${target})
  if(ARGN)
    set_property(TARGET ${target} PROPERTY _SKARN_PCH_KIND ${ARGN})
  endif()
endfunction()

# The flags a precompiled header must be built with to serve a target, as a list of options.
function(_skarn_pch_flags target out)
  get_target_property(type ${target} TYPE)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  list(REMOVE_ITEM options ${_SKARN_PCH_NEUTRAL_OPTIONS})
  # Outside libraries linked directly bring definitions and options of their own (-D_REENTRANT).
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(imported "")
  foreach(lib ${libs})
    if(TARGET ${lib})
      get_target_property(is_imported ${lib} IMPORTED)
      get_target_property(definitions ${lib} INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(lib_options ${lib} INTERFACE_COMPILE_OPTIONS)
      if(is_imported AND (definitions OR lib_options))
        list(APPEND imported ${lib})
      endif()
    endif()
  endforeach()
  set(${out}_IMPORTED ${imported} PARENT_SCOPE)
  set(flags ${imported})
  if(pic AND type STREQUAL "EXECUTABLE")
    list(APPEND flags PIE)
  elseif(pic OR type MATCHES "SHARED_LIBRARY|MODULE_LIBRARY")
    list(APPEND flags PIC)
  endif()
  if(visibility)
    list(APPEND flags "visibility=${visibility}")
  endif()
  if(inlines)
    list(APPEND flags "inlines-hidden")
  endif()
  set(${out} ${flags} ${options} PARENT_SCOPE)
endfunction()

# The object library whose precompiled header serves targets of one layer, kind and set of flags.
function(_skarn_pch_donor rank kind target out)
  _skarn_pch_flags(${target} flags)
  string(SHA1 key "${rank};${kind};${flags}")
  get_property(donor GLOBAL PROPERTY _SKARN_PCH_DONOR_${key})
  if(NOT donor)
    get_property(count GLOBAL PROPERTY _SKARN_PCH_DONOR_COUNT)
    if(NOT count)
      set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY _SKARN_PCH_DONOR_COUNT ${count})
    set(donor SkarnPch_${count})
    set_property(GLOBAL PROPERTY _SKARN_PCH_DONOR_${key} ${donor})

    set(source ${CMAKE_BINARY_DIR}/skarn_pch/${donor}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The unit that builds a shared precompiled header.\n")
    add_library(${donor} OBJECT EXCLUDE_FROM_ALL ${source})
    target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${donor} PRIVATE ${flags_IMPORTED})
    get_target_property(type ${target} TYPE)
    foreach(property POSITION_INDEPENDENT_CODE CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN
                     COMPILE_OPTIONS)
      get_target_property(value ${target} ${property})
      if(property STREQUAL "COMPILE_OPTIONS" AND value)
        list(REMOVE_ITEM value ${_SKARN_PCH_NEUTRAL_OPTIONS})
      endif()
      if(NOT value STREQUAL "value-NOTFOUND")
        set_property(TARGET ${donor} PROPERTY ${property} "${value}")
      endif()
    endforeach()
    if(type STREQUAL "EXECUTABLE" AND "PIE" IN_LIST flags)
      # An object library is compiled as for a library; a program's units are position independent
      # for an executable.
      set_property(TARGET ${donor} PROPERTY POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${donor} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    set(headers "")
    if(rank GREATER 0)
      list(APPEND headers "${PROJECT_SOURCE_DIR}/${_SKARN_PLATFORM_UMBRELLA_${rank}}")
    endif()
    if(kind STREQUAL "test")
      target_link_libraries(${donor} PRIVATE GTest::gtest)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# Gives every registered target its shared precompiled header (run at the end of configuration).
function(_skarn_assign_pchs)
  get_property(targets GLOBAL PROPERTY _SKARN_PCH_TARGETS)
  foreach(target ${targets})
    get_target_property(kind ${target} _SKARN_PCH_KIND)
    if(NOT kind)
      set(kind "")
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
      set(libs "")
    endif()
    if(DEFINED _SKARN_PLATFORM_RANK_${target})
      set(rank ${_SKARN_PLATFORM_RANK_${target}})
    else()
      _skarn_platform_rank("${libs}" rank)
    endif()
    if(rank EQUAL 0 AND NOT kind STREQUAL "test")
      continue()
    endif()
    # A library this folder cannot see (an imported target local to another folder) may bring
    # definitions the shared header lacks: such a target precompiles its own.
    set(hidden_libs "")
    foreach(lib ${libs})
      if(lib MATCHES "::" AND NOT TARGET ${lib})
        list(APPEND hidden_libs ${lib})
      endif()
    endforeach()
    if(hidden_libs)
      set(headers "")
      if(rank GREATER 0)
        list(APPEND headers "${PROJECT_SOURCE_DIR}/${_SKARN_PLATFORM_UMBRELLA_${rank}}")
      endif()
      if(kind STREQUAL "test")
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>")
      endif()
      target_precompile_headers(${target} PRIVATE ${headers})
      continue()
    endif()
    _skarn_pch_donor(${rank} "${kind}" ${target} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _skarn_assign_pchs)

# skarn_state_checks(<object library> LIBRARY <library>): the checks of the process-wide state a
# library holds (testing/StateChecks.h: the window layer's windows, the utility library's zone, a
# module's globals), linked into every test program that reaches the library, directly or through
# the libraries it links; the test main runs them after every test. Linked at the end of
# configuration, when every target's libraries are known.
function(skarn_state_checks checks)
  cmake_parse_arguments(A "" "LIBRARY" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY _SKARN_STATE_CHECKS "${checks}>${A_LIBRARY}")
endfunction()

# Whether a list of libraries reaches `wanted` (remembered per library).
function(_skarn_reaches libs wanted out)
  set(found OFF)
  foreach(lib ${libs})
    if(lib STREQUAL wanted)
      set(found ON)
      break()
    endif()
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_property(known GLOBAL PROPERTY _SKARN_REACHES_${wanted}_${lib})
    if("${known}" STREQUAL "")
      set_property(GLOBAL PROPERTY _SKARN_REACHES_${wanted}_${lib} OFF)
      _skarn_linked_libraries(${lib} next)
      _skarn_reaches("${next}" ${wanted} known)
      set_property(GLOBAL PROPERTY _SKARN_REACHES_${wanted}_${lib} ${known})
    endif()
    if(known)
      set(found ON)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_skarn_link_state_checks)
  get_property(tests GLOBAL PROPERTY _SKARN_TESTS)
  get_property(checks GLOBAL PROPERTY _SKARN_STATE_CHECKS)
  foreach(target ${tests})
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(entry ${checks})
      string(REPLACE ">" ";" pair "${entry}")
      list(GET pair 0 object)
      list(GET pair 1 library)
      _skarn_reaches("${libs}" ${library} reaches)
      if(reaches)
        target_link_libraries(${target} PRIVATE ${object})
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _skarn_link_state_checks)

# A library's references to its own functions (calls, virtual tables, function pointers) are bound
# when it is linked rather than looked up by the dynamic loader at every start: the desktop loads
# some forty libraries, and most of its symbol look-ups were of that kind. Data (class records,
# statics of inline functions) stays shared between the libraries, and the exported functions are
# found by name as before.
function(_skarn_bind_own_functions target)
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
endfunction()

function(skarn_library name)
  cmake_parse_arguments(A "STATIC" "WINDOWS_NAME;DESCRIPTION" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
    _skarn_bind_own_functions(${name})
    if(NOT A_WINDOWS_NAME)
      set(A_WINDOWS_NAME ${name}.dll)
    endif()
    _skarn_version_record(${name} "${A_WINDOWS_NAME}" "${A_DESCRIPTION}")
  endif()
  _skarn_common(${name})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  _skarn_pch(${name})
endfunction()

function(skarn_module name)
  cmake_parse_arguments(A "" "WINDOWS_NAME;DESCRIPTION" "SOURCES;LIBS;VERSION_VALUES" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  _skarn_bind_own_functions(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  if(NOT A_WINDOWS_NAME)
    set(A_WINDOWS_NAME ${name}.dll)
  endif()
  _skarn_version_record(${name} "${A_WINDOWS_NAME}" "${A_DESCRIPTION}" ${A_VERSION_VALUES})
  _skarn_common(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  _skarn_pch(${name})
endfunction()

# TEST_HELPER: a program only tests run (another process of a test, a test program's own checks),
# which the installation leaves out.
function(skarn_program name)
  cmake_parse_arguments(A "TEST_HELPER" "WINDOWS_NAME;DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_TEST_HELPER)
    set_property(GLOBAL APPEND PROPERTY SKARN_TEST_HELPERS ${name})
  endif()
  if(NOT A_WINDOWS_NAME)
    set(A_WINDOWS_NAME ${name}.exe)
  endif()
  _skarn_version_record(${name} "${A_WINDOWS_NAME}" "${A_DESCRIPTION}")
  _skarn_common(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  _skarn_pch(${name})
endfunction()

# CTest's slots: `make test` runs two a core. A test that keeps a core busy takes two of them (every
# test added, through this add_test); one that mostly waits (on the real clock, on the display or
# on another program) takes one after skarn_test_waits(), so the core it leaves idle runs another
# test meanwhile instead of a slot standing empty for the length of its wait.
function(add_test)
  _add_test(${ARGV})
  if(ARGC GREATER 1 AND ARGV0 STREQUAL "NAME")
    set_tests_properties(${ARGV1} PROPERTIES PROCESSORS 2)
  endif()
endfunction()

function(skarn_test_waits)
  set_tests_properties(${ARGV} PROPERTIES PROCESSORS 1)
endfunction()

# The fixed environment every test runs in is set by the test main (testing/SkarnTestMain.cpp),
# which also gives each test case a fresh SKARN_HOME. LOCAL_TIME <HH:MM> starts the program's real
# clock, and its children's, at that time of day (SKARN_TEST_LOCAL_TIME): a program whose tests run
# on the real clock runs at 23:58, so a test that takes the time of day for granted fails every run.
function(skarn_test name)
  if(NOT SKARN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT;LOCAL_TIME" "SOURCES;LIBS;WAITING" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(environment "${SKARN_TEST_ENV}")
  if(A_LOCAL_TIME)
    set(environment "SKARN_TEST_LOCAL_TIME=${A_LOCAL_TIME};${environment}")
  endif()
  add_executable(${name} ${A_SOURCES})
  _skarn_common(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} SkarnTestMain GTest::gmock)
  _skarn_pch(${name} test)
  set_property(GLOBAL APPEND PROPERTY _SKARN_TESTS ${name})
  target_compile_definitions(${name} PRIVATE SKARN_TEST_BIN_DIR="${SKARN_BIN_DIR}")
  if(SKARN_TESTS_PER_PROCESS EQUAL 1)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${A_TIMEOUT}
                         ENVIRONMENT "${environment}")
  else()
    _skarn_test_shards(${name} ${A_TIMEOUT} "${environment}" "${A_WAITING}" ${A_SOURCES})
  endif()
endfunction()

# What a test program does before its test main gives each test case a home of its own (a library's
# static initialisers registering a window message) stays in the build tree: CTest runs every test
# with this home, never the user's own or a runtime folder in /tmp.
set(SKARN_TEST_ENV "SKARN_HOME=${CMAKE_BINARY_DIR}/test-home")

# CTest runs a test program in shards of about SKARN_TESTS_PER_PROCESS tests, each shard one
# process (GoogleTest's own sharding): starting a process that loads the platform's libraries costs
# more than most tests do. 1 runs each test in a process of its own, named after the test.
set(SKARN_TESTS_PER_PROCESS 25 CACHE STRING "Tests CTest runs in one process (1: each test alone)")

# A shard runs its tests in an order of its own each run (GoogleTest's shuffle, seeded from the
# clock), so a test that holds only after, or only without, another test of its program fails
# sooner or later in CI, at no cost in time. The test main names the seed when a shuffled run
# fails, with the command that runs the same order again (GTEST_RANDOM_SEED=<seed> in ctest's
# environment does the same for the shard). OFF runs the tests in the order of their sources.
option(SKARN_TEST_SHUFFLE "Shards run their tests in a new order each run" ON)

function(_skarn_test_shards name timeout environment waiting)
  set(count 0)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path})
      file(STRINGS ${path} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      list(LENGTH cases n)
      math(EXPR count "${count} + ${n}")
    endif()
  endforeach()
  math(EXPR shards "(${count} + ${SKARN_TESTS_PER_PROCESS} - 1) / ${SKARN_TESTS_PER_PROCESS}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  # A shard's limit: each of its tests may take the test limit, within ten minutes in all.
  math(EXPR limit "${timeout} * ${SKARN_TESTS_PER_PROCESS}")
  if(limit GREATER 600)
    set(limit 600)
  endif()
  if(limit LESS ${timeout})
    set(limit ${timeout})
  endif()
  math(EXPR last "${shards} - 1")
  set(order "")
  if(SKARN_TEST_SHUFFLE)
    set(order --gtest_shuffle)
  endif()
  set(others "")
  if(waiting)
    list(JOIN waiting ":" joined)
    set(others --gtest_filter=-${joined})
  endif()
  foreach(index RANGE ${last})
    add_test(NAME ${name}.${index} COMMAND ${name} ${order} ${others})
    set_tests_properties(${name}.${index} PROPERTIES TIMEOUT ${limit} ENVIRONMENT
                         "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${environment}")
  endforeach()
  # The test cases that mostly wait: each pattern a test of its own, in one slot.
  foreach(pattern IN LISTS waiting)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "" label ${pattern})
    add_test(NAME ${name}.${label} COMMAND ${name} ${order} --gtest_filter=${pattern})
    set_tests_properties(${name}.${label} PROPERTIES TIMEOUT ${limit} ENVIRONMENT "${environment}")
    skarn_test_waits(${name}.${label})
  endforeach()
endfunction()

# skarn_pictures(<variable> FUNCTION <name> FOLDER <folder>): the source that holds the pictures of a
# library's resource folder (its pictures.table and SVG files, see EmbedPictures.cmake), written at
# build time; <variable> gets its path, to be added to the library's sources.
function(skarn_pictures variable)
  cmake_parse_arguments(A "" "FUNCTION;FOLDER" "" ${ARGN})
  set(table ${A_FOLDER}/pictures.table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(GLOB drawings CONFIGURE_DEPENDS ${A_FOLDER}/*.svg)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_FUNCTION}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DFUNCTION=${A_FUNCTION} -DOUT=${out} -P
            ${PROJECT_SOURCE_DIR}/cmake/EmbedPictures.cmake
    DEPENDS ${table} ${drawings} ${PROJECT_SOURCE_DIR}/cmake/EmbedPictures.cmake
    COMMENT "Embedding the pictures of ${A_FOLDER}")
  set(${variable} ${out} PARENT_SCOPE)
endfunction()
