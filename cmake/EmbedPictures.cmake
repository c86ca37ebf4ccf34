# Writes a C++ source holding the pictures of a library's resource folder (cmake -P script).
#   cmake -DTABLE=<folder>/pictures.table -DFUNCTION=<name> -DOUT=<file.cpp> -P EmbedPictures.cmake
# Each line of the table: a resource type (bitmap, icon or cursor), its id and one or more SVG files
# of the folder, the drawings of the picture (the first gives its own size; further ones are drawn
# for other sizes). '#' starts a comment. The source defines
#   std::span<const skarn::res::Resource> <FUNCTION>()
# with one resource per line, its data the SVG text of the drawings, separated by NUL bytes.
get_filename_component(folder ${TABLE} DIRECTORY)
file(STRINGS ${TABLE} lines)
set(texts "")
set(entries "")
set(index 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(count LESS 3)
    message(FATAL_ERROR "${TABLE}: a line needs a type, an id and a file: ${line}")
  endif()
  list(POP_FRONT fields type id)
  if(type STREQUAL "bitmap")
    set(kind "skarn::res::type::bitmap")
  elseif(type STREQUAL "icon")
    set(kind "skarn::res::type::groupIcon")
  elseif(type STREQUAL "cursor")
    set(kind "skarn::res::type::groupCursor")
  else()
    message(FATAL_ERROR "${TABLE}: unknown type ${type}")
  endif()
  set(literal "")
  foreach(file IN LISTS fields)
    file(READ ${folder}/${file} svg)
    string(FIND "${svg}" ")svg\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${folder}/${file} holds the text )svg\"")
    endif()
    if(NOT literal STREQUAL "")
      string(APPEND literal " \"\\0\"\n    ")
    endif()
    string(APPEND literal "R\"svg(${svg})svg\"")
  endforeach()
  string(APPEND texts "constexpr char kPicture${index}[] =\n    ${literal};\n")
  string(APPEND entries "    {${kind}, ${id}, kPicture${index}, sizeof kPicture${index} - 1},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(source "// Written by cmake/EmbedPictures.cmake from ${TABLE}; do not edit.
#include <span>

#include \"platform/base/Resources.h\"

namespace {
${texts}
constexpr skarn::res::Resource kPictures[] = {
${entries}};
}  // namespace

std::span<const skarn::res::Resource> ${FUNCTION}() {
  return kPictures;
}
")
file(WRITE ${OUT}.new "${source}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
