# Writes the headers the header check must compile (cmake/CheckHeaders.cmake reads the list): those
# changed since the branch left main (committed or not, new ones too) and every header that
# includes one of them, directly or through others. A header nothing changed under compiled on its
# own when its change was checked, so a checkout of main itself has nothing to check; checking
# every header costs about a CPU-second each. Everything is checked when SKARN_CHECK_ALL_HEADERS is
# set in the environment or no main branch is known. Run as
#   cmake -DSOURCE_DIR=<checkout> -DOUT=<file> -P cmake/HeaderScope.cmake
cmake_minimum_required(VERSION 3.25)

function(git out)
  execute_process(COMMAND git ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result
                  OUTPUT_VARIABLE text ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    set(text "NOTFOUND")
  endif()
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(base "NOTFOUND")
if(NOT DEFINED ENV{SKARN_CHECK_ALL_HEADERS})
  foreach(branch main origin/main)
    git(base merge-base HEAD ${branch})
    if(base)
      break()
    endif()
  endforeach()
endif()
if(NOT base)
  file(WRITE ${OUT} "ALL\n")
  message(STATUS "every header is checked")
  return()
endif()

git(changed diff --name-only ${base} -- "*.h")
git(added ls-files --others --exclude-standard -- "*.h")
git(headers ls-files --cached --others --exclude-standard -- "*.h")
set(affected ${changed} ${added})
list(FILTER affected EXCLUDE REGEX "NOTFOUND")

# Who includes whom, then every header that reaches an affected one.
foreach(header IN LISTS headers)
  if(EXISTS ${SOURCE_DIR}/${header})
    file(STRINGS ${SOURCE_DIR}/${header} lines REGEX "^#include \"")
    list(TRANSFORM lines REPLACE "^#include \"([^\"]+)\".*" "\\1")
    set(includes_${header} ${lines})
  endif()
endforeach()
set(grew TRUE)
while(grew)
  set(grew FALSE)
  foreach(header IN LISTS headers)
    if(header IN_LIST affected)
      continue()
    endif()
    foreach(include IN LISTS includes_${header})
      if(include IN_LIST affected)
        list(APPEND affected ${header})
        set(grew TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

list(REMOVE_DUPLICATES affected)
list(JOIN affected "\n" text)
file(WRITE ${OUT} "${text}\n")
list(LENGTH affected count)
message(STATUS "${count} headers changed since ${base} or include one that did")
