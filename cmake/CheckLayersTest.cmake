# The layer check's own test, run by CheckLayers.cmake before it checks a checkout: small trees
# planted in a temporary folder, each with one fault the check must report (and name the file of),
# and a clean tree it must pass.
set(_planted_root "/tmp")
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(_planted_root "$ENV{TMPDIR}")
endif()
string(RANDOM LENGTH 8 _planted_tag)
set(_planted_root "${_planted_root}/layer-check-planted-${_planted_tag}")

# A clean tree: each file includes its own layer and those below it, a module's test the desktop
# and the test support, the session bus's socket code and the platform base POSIX.
set(_clean_tree
    "platform/base/Files.cpp|#include <unistd.h>"
    "platform/ipc/Bus.cpp|#include <sys/socket.h>"
    "platform/mfc/CWnd.h|#include \"platform/ui/WinUser.h\""
    "ferrot/Engine.cpp|#include \"objsync/Datum.h\""
    "sharekit/Views.h|#include \"outside/tuvoui/Profile.h\""
    "agendo/Grid.cpp|#include \"alerts/AlarmApi.h\"\n#include \"sharekit/Views.h\""
    "agendo/tests/GridTest.cpp|#include \"deskapp/tests/RunningDesktop.h\"\n#include \"testing/TestHome.h\""
    "agendo/bench/GridBench.cpp|#include \"agendo/Grid.h\"\n#include \"testing/MemorySerializer.h\""
    "deskapp/Frame.cpp|#include \"agendo/Grid.h\"\n#include \"platform/base/Files.h\""
    "outside/tabula/Store.cpp|#include \"platform/base/AtomicFile.h\""
    "agents/deskbase/Agent.cpp|#include \"ferrot/Engine.h\"\n#include \"outside/tabula/Store.h\""
    "addressmemo/Memo.cpp|#include \"sharekit/Views.h\"")
# Each fault: the file planted beside the clean tree, and its text.
set(_planted_faults
    "sharekit/Views.cpp|#include \"agendo/Grid.h\""
    "platform/base/Files.h|#include \"platform/ui/WinUser.h\""
    "platform/com/Ole.h|#include \"platform/mfc/CWnd.h\""
    "rectables/Table.cpp|#include \"deskapp/Frame.h\""
    "tasklist/TodoView.cpp|#include \"agendo/Grid.h\""
    "alerts/AlarmApp.cpp|#include \"companions/Notifier.h\""
    "objmodel/Object.cpp|#include \"schemakit/Schema.h\""
    "platform/base/tests/FilesTest.cpp|#include \"sharekit/Views.h\""
    "ferrot/Store.cpp|#include \"platform/base/AtomicFile.h\""
    "schemakit/Schema.cpp|  ::unlink(path);"
    "agendo/Save.cpp|#include \"platform/base/PathMap.h\""
    "tasklist/Alarm.cpp|  if (::getpid() == owner) return;"
    "conduits/Sync.cpp|#include <unistd.h>"
    "tasklist/tests/TodoTest.cpp|#include \"agendo/tests/AutomationCalls.h\""
    "tasklist/bench/TodoBench.cpp|#include \"testing/fakes/deskapp/TestHost.h\""
    "bench/StartBench.cpp|#include \"testing/fakes/deskapp/TestHost.h\""
    "outside/tabula/Sync.cpp|#include \"objsync/Datum.h\""
    "addressmemo/Memo.h|#include \"tasklist/TodoView.h\""
    "datealarmsource/Source.cpp|#include \"platform/base/ModuleTable.h\"")

function(_plant_file root entry)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 text)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${root}/${path}" "${text}\n")
endfunction()

# Appends to _planted_problems what is wrong with the check's answer on the tree.
function(_check_planted root expect_pass what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DLAYERS_PLANTED_TREE=ON
                          -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(problem "")
  if(expect_pass AND NOT result EQUAL 0)
    set(problem "it fails a clean tree:\n${out}")
  elseif(NOT expect_pass AND result EQUAL 0)
    set(problem "it lets ${what} pass")
  elseif(NOT expect_pass AND NOT out MATCHES "  ${what} ")
    set(problem "it does not name ${what}:\n${out}")
  endif()
  if(problem)
    set(_planted_problems "${_planted_problems}  ${problem}\n" PARENT_SCOPE)
  endif()
endfunction()

set(_planted_problems "")
set(_tree "${_planted_root}/clean")
foreach(entry ${_clean_tree})
  _plant_file("${_tree}" "${entry}")
endforeach()
_check_planted("${_tree}" TRUE "")
set(_n 0)
foreach(fault ${_planted_faults})
  math(EXPR _n "${_n} + 1")
  set(_tree "${_planted_root}/fault-${_n}")
  foreach(entry ${_clean_tree})
    _plant_file("${_tree}" "${entry}")
  endforeach()
  _plant_file("${_tree}" "${fault}")
  string(REGEX REPLACE "\\|.*" "" _file "${fault}")
  _check_planted("${_tree}" FALSE "${_file}")
endforeach()
file(REMOVE_RECURSE "${_planted_root}")
if(_planted_problems)
  message(FATAL_ERROR "The layer check misses planted faults:\n${_planted_problems}")
endif()
