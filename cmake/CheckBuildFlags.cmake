# Fails when the build type's flags did not reach the compile commands: a Check build compiles every
# unit at -O1. Run as
#   cmake -DBUILD_DIR=<build folder> -P cmake/CheckBuildFlags.cmake
cmake_minimum_required(VERSION 3.25)

load_cache(${BUILD_DIR} READ_WITH_PREFIX cache_ CMAKE_BUILD_TYPE CMAKE_CXX_FLAGS_CHECK
           CMAKE_C_FLAGS_CHECK)
if(NOT cache_CMAKE_BUILD_TYPE STREQUAL "Check")
  message(STATUS "build type ${cache_CMAKE_BUILD_TYPE}: nothing to check")
  return()
endif()

set(failures "")
foreach(lang C CXX)
  if(NOT " ${cache_CMAKE_${lang}_FLAGS_CHECK} " MATCHES " -O1 ")
    string(APPEND failures "  CMAKE_${lang}_FLAGS_CHECK is \"${cache_CMAKE_${lang}_FLAGS_CHECK}\", not -O1\n")
  endif()
endforeach()

file(STRINGS ${BUILD_DIR}/compile_commands.json commands REGEX "^ *\"command\": ")
list(LENGTH commands count)
if(count EQUAL 0)
  string(APPEND failures "  no compile commands in ${BUILD_DIR}/compile_commands.json\n")
endif()
set(unoptimised 0)
foreach(command IN LISTS commands)
  if(NOT command MATCHES " -O1 ")
    math(EXPR unoptimised "${unoptimised} + 1")
    if(unoptimised LESS_EQUAL 3)
      string(APPEND failures "  without -O1: ${command}\n")
    endif()
  endif()
endforeach()
if(unoptimised GREATER 0)
  string(APPEND failures "  ${unoptimised} of ${count} compile commands lack -O1\n")
endif()

if(failures)
  message(FATAL_ERROR "The Check build's flags are not applied:\n${failures}")
endif()
message(STATUS "${count} compile commands at -O1")
