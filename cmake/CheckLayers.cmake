# Fails when a file includes a header of a higher layer. Run as
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayers.cmake
# The layers, lowest first (a file may include its own layer and those below it; tests may also
# include the shared test support of testing/):
#   1 platform/
#   2 the object model and stream (objmodel, serial, objserial) and the outside libraries that
#     stand on the platform alone
#   3 the sync library stand-in (outside/objsync), which the schema and the engine call
#   4 the schema model and the sync engine (schemakit, ferrot)
#   5 the agent framework stand-ins and the outside programs (outside/objagent, condworks,
#     deskbase, agentbridge, contactbase, contactdesk, contacthand, taskbase, programs)
#   6 system code: plug-ins, conduits, modules (the Date Book agendo/, the To Do module tasklist/) and
#     their shared libraries; and the outside alarm
#     source (outside/datealarmsource), which implements the alarm application's interfaces
# The shared test support (testing/) stands above them all: any test may include it.
# It also fails when a file outside platform/base (tests and test support aside), other than the
# session bus's socket code (platform/ipc/Bus.cpp), includes a POSIX header: those go through
# platform/base. And system code (tests aside) never includes the platform's own machinery: it calls
# the Windows-form functions instead.
cmake_minimum_required(VERSION 3.25)

set(LAYER_platform 1)
foreach(lib objmodel serial objserial outside/tabula outside/tabula50 outside/tabula22 outside/userstore
            outside/tuvocmn outside/tuvoutility outside/tuvoui outside/linkapi20 outside/qdlog20
            outside/condreg outside/vdcmn50)
  set(LAYER_${lib} 2)
endforeach()
set(LAYER_outside/objsync 3)
set(LAYER_schemakit 4)
set(LAYER_ferrot 4)
foreach(lib outside/objagent outside/condworks outside/deskbase outside/agentbridge outside/contactbase
            outside/contactdesk outside/contacthand outside/taskbase outside/programs)
  set(LAYER_${lib} 5)
endforeach()
# The outside alarm source stands on the alarm application's interfaces, which it implements.
set(LAYER_outside/datealarmsource 6)
# The module libraries are system code.
foreach(lib agendo tasklist)
  set(LAYER_${lib} 6)
endforeach()
set(LAYER_testing 0)
set(PLATFORM_MACHINERY AtomicFile FaultInjection LockFile ModuleTable PathMap RegistryStore Roots Launcher
    TerminationSignals WholeFile)
set(posix_headers "(unistd|fcntl|dirent|signal|semaphore|dlfcn|strings|poll|pwd|spawn|pthread|sys/[a-z_]+)\\.h")

# The layer of a path relative to the checkout: the outside libraries by their folder, every other
# folder by its first part; system code is everything not named above.
function(layer_of path out)
  string(REGEX MATCH "^[^/]+(/[^/]+)?" two "${path}")
  string(REGEX MATCH "^[^/]+" one "${path}")
  if(one STREQUAL "outside" AND DEFINED LAYER_${two})
    set(${out} ${LAYER_${two}} PARENT_SCOPE)
  elseif(NOT one STREQUAL "outside" AND DEFINED LAYER_${one})
    set(${out} ${LAYER_${one}} PARENT_SCOPE)
  elseif(one STREQUAL "outside")
    set(${out} 2 PARENT_SCOPE)
  else()
    set(${out} 6 PARENT_SCOPE)
  endif()
endfunction()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file ${files})
  if(file MATCHES "^(build|fuzz|bench|tools|scripts|testing)[^/]*/" OR file MATCHES "^\\.")
    continue()
  endif()
  layer_of("${file}" own)
  set(posix_allowed TRUE)
  if(NOT file MATCHES "/tests/" AND NOT file MATCHES "^testing/")
    if(NOT file MATCHES "^platform/base/" AND NOT file STREQUAL "platform/ipc/Bus.cpp")
      set(posix_allowed FALSE)
    endif()
  endif()
  if(NOT posix_allowed)
    file(STRINGS ${SOURCE_DIR}/${file} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]+<${posix_headers}>")
    foreach(line ${system_includes})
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
    layer_of("${header}" theirs)
    if(theirs EQUAL 0 AND file MATCHES "/tests/")
      continue()
    endif()
    if(own EQUAL 6 AND NOT file MATCHES "^outside/" AND NOT file MATCHES "/tests/" AND header MATCHES "^platform/base/([A-Za-z]+)\\.h$")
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
