# Benchmark programs (`make bench`), wherever they live.
#
#   skarn_benchmark(Name SOURCES ... [LIBS ...])
#       A Google Benchmark program with the project's main (bench/support): it fails when a
#       benchmark reports an error. Every program lands in <build>/bench and is listed in
#       <build>/bench/benchmarks.txt, the list `make bench` runs.

function(skarn_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The whole archive: main and the shared pieces come from it, not from a library main.
  target_link_libraries(${name} PRIVATE PlatformBase ${A_LIBS} "$<LINK_LIBRARY:WHOLE_ARCHIVE,BenchSupport>")
  # A benchmark is a source or two, some of them with the X headers' macros: units of their own.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench UNITY_BUILD OFF)
  set_property(GLOBAL APPEND PROPERTY SKARN_BENCHMARKS ${name})
endfunction()

# Called once every folder has declared its programs: one target builds them all.
function(skarn_benchmark_list)
  get_property(names GLOBAL PROPERTY SKARN_BENCHMARKS)
  add_custom_target(benchmarks DEPENDS ${names})
  list(JOIN names "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/bench/benchmarks.txt "${lines}\n")
endfunction()
