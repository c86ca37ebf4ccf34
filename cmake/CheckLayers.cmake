# Fails when a file includes a header of a higher layer, a module includes another module, or code
# that must speak the Windows form reaches POSIX or the platform's machinery. Run as
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayers.cmake
# Before it checks a checkout it checks itself: every planted fault of CheckLayersTest.cmake (small
# trees in a temporary folder) must fail it, and their clean tree must pass.
#
# The layers, lowest first (a file may include its own layer and those below it; tests may also
# include the shared test support of testing/):
#   1-5  the platform: base < ipc (session bus) < com < ui (windows and drawing) < mfc
#   6    the object model and stream (objmodel, serial, objserial) and the outside libraries, which
#        stand on the platform alone (outside)
#   7    the sync library stand-in (objsync), which the schema and the engine call
#   8    the schema model and the sync engine (schemakit, ferrot)
#   9    the agent framework stand-ins (agents) and the synchronisation manager stand-in (syncmgr)
#   10   the shared libraries of system code: the desktop library (sharekit), record tables
#        (rectables), import and export (xferkit)
#   11   the modules (the Date Book agendo/, the To Do module tasklist/, the Address Book and Memo
#        Pad addressmemo/), the alarm application (alerts) and the outside alarm source that
#        implements its interfaces (datealarmsource), the sync plug-ins and the conduits
#   12   the desktop (deskapp) and the companion programs (companions)
# The shared test support (testing/) stands above them all: any test may include it. A test (or a
# benchmark) may also include any layer of its own band: the platform (1-5), the libraries and the
# engine (6-9), or system code (10-12), so that a module's tests run it in the real desktop.
#
# Besides the order:
# - a module's code, its tests included, never includes another module (the alarm application is
#   not a module: the Date Book sets its alarms through it); test helpers two modules share live in
#   testing/;
# - no benchmark includes the test fakes (testing/fakes/): a benchmark measures the real code;
# - outside platform/base (tests, benchmarks and test support aside), only the session bus's socket
#   code (platform/ipc/Bus.cpp) includes a POSIX header;
# - the engine layers (objmodel, serial, objserial, schemakit, ferrot) and system code (layers
#   10-12) never include the platform's own machinery nor call POSIX functions (written `::name(`):
#   they call the Windows-form functions instead.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
if(NOT LAYERS_PLANTED_TREE)
  include(${CMAKE_CURRENT_LIST_DIR}/CheckLayersTest.cmake)
endif()

set(LAYER_platform/base 1)
set(LAYER_platform/ipc 2)
set(LAYER_platform/com 3)
set(LAYER_platform/ui 4)
set(LAYER_platform/mfc 5)
foreach(unit objmodel serial objserial outside)
  set(LAYER_${unit} 6)
endforeach()
set(LAYER_objsync 7)
set(LAYER_schemakit 8)
set(LAYER_ferrot 8)
set(LAYER_agents 9)
set(LAYER_syncmgr 9)
foreach(unit sharekit rectables xferkit)
  set(LAYER_${unit} 10)
endforeach()
set(MODULES agendo tasklist addressmemo)
foreach(unit ${MODULES} alerts datealarmsource plugins conduits)
  set(LAYER_${unit} 11)
endforeach()
foreach(unit deskapp companions)
  set(LAYER_${unit} 12)
endforeach()
set(LAYER_testing 0)
# Code that speaks only the Windows form: the engine layers and system code.
set(WINDOWS_FORM_UNITS objmodel serial objserial schemakit ferrot)
set(SYSTEM_CODE_LAYER 10)

set(PLATFORM_MACHINERY AtomicFile FaultInjection LockFile ModuleTable PathMap RegistryStore Roots Launcher
    TerminationSignals WholeFile)
set(posix_headers "(unistd|fcntl|dirent|signal|semaphore|dlfcn|strings|poll|pwd|spawn|pthread|sys/[a-z_]+)\\.h")
set(posix_calls "(open|close|read|write|pread|pwrite|lseek|fsync|unlink|rename|mkdir|rmdir|stat|lstat|fstat|access|chmod|readlink|opendir|readdir|closedir|getpid|getenv|setenv|unsetenv|fork|execv|execvp|execve|waitpid|kill|pipe|dup|dup2|socket|connect|poll|flock|fcntl|mmap|munmap|dlopen|dlsym|dlclose|sigaction|signal|sleep|usleep|nanosleep|posix_spawn|posix_spawnp)")

# The unit of a path relative to the checkout: the platform's by its folder, every other by its
# first folder.
function(unit_of path out)
  string(REGEX MATCH "^[^/]+(/[^/]+)?" two "${path}")
  string(REGEX MATCH "^[^/]+" one "${path}")
  if(one STREQUAL "platform")
    set(${out} ${two} PARENT_SCOPE)
  else()
    set(${out} ${one} PARENT_SCOPE)
  endif()
endfunction()

# The layer of a unit; a unit not named above is system code.
function(layer_of unit out)
  if(DEFINED LAYER_${unit})
    set(${out} ${LAYER_${unit}} PARENT_SCOPE)
  else()
    set(${out} ${SYSTEM_CODE_LAYER} PARENT_SCOPE)
  endif()
endfunction()

# The band of a layer: the platform (1-5), the libraries and the engine (6-9), system code (10-12).
function(band_of layer out)
  if(layer LESS_EQUAL 5)
    set(${out} 1 PARENT_SCOPE)
  elseif(layer LESS SYSTEM_CODE_LAYER)
    set(${out} 2 PARENT_SCOPE)
  else()
    set(${out} 3 PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file ${files})
  if(file MATCHES "^(build|fuzz|tools|scripts|testing)[^/]*/" OR file MATCHES "^\\.")
    continue()
  endif()
  if(file MATCHES "(^|/)bench/")
    file(STRINGS ${SOURCE_DIR}/${file} fakes REGEX "^[ \t]*#[ \t]*include[ \t]+\"testing/fakes/")
    foreach(line ${fakes})
      string(STRIP "${line}" line)
      string(APPEND faults "  ${file} (a benchmark) includes a test fake: ${line}\n")
    endforeach()
  endif()
  if(file MATCHES "^bench/")
    continue()
  endif()
  unit_of("${file}" own_unit)
  layer_of("${own_unit}" own)
  set(test_code FALSE)
  if(file MATCHES "/(tests|bench)/")
    set(test_code TRUE)
  endif()
  set(windows_form FALSE)
  if(NOT test_code AND (own GREATER_EQUAL SYSTEM_CODE_LAYER OR own_unit IN_LIST WINDOWS_FORM_UNITS))
    set(windows_form TRUE)
  endif()
  band_of(${own} own_band)

  if(NOT test_code AND NOT file MATCHES "^platform/base/" AND NOT file STREQUAL "platform/ipc/Bus.cpp")
    file(STRINGS ${SOURCE_DIR}/${file} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]+<${posix_headers}>")
    foreach(line ${system_includes})
      string(STRIP "${line}" line)
      string(APPEND faults "  ${file} calls POSIX directly: ${line}\n")
    endforeach()
  endif()
  if(windows_form)
    file(STRINGS ${SOURCE_DIR}/${file} calls REGEX "(^|[^A-Za-z0-9_>.:])::${posix_calls}\\(")
    foreach(line ${calls})
      string(STRIP "${line}" line)
      string(APPEND faults "  ${file} calls POSIX directly: ${line}\n")
    endforeach()
  endif()

  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()
    endif()
    unit_of("${header}" their_unit)
    layer_of("${their_unit}" theirs)
    if(own_unit IN_LIST MODULES AND their_unit IN_LIST MODULES AND NOT own_unit STREQUAL their_unit)
      string(APPEND faults "  ${file} (module ${own_unit}) includes another module: ${header}\n")
      continue()
    endif()
    if(test_code)
      # Tests may include the shared test support and any layer of their own band.
      band_of(${theirs} their_band)
      if(theirs EQUAL 0 OR their_band EQUAL own_band)
        continue()
      endif()
    endif()
    if(windows_form AND header MATCHES "^platform/base/([A-Za-z]+)\\.h$")
      if(CMAKE_MATCH_1 IN_LIST PLATFORM_MACHINERY)
        string(APPEND faults "  ${file} uses the platform's machinery: ${header}\n")
      endif()
    endif()
    if(theirs GREATER own)
      string(APPEND faults "  ${file} (layer ${own}) includes ${header} (layer ${theirs})\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that break the layers:\n${faults}")
endif()
message(STATUS "No include breaks the layers")
