#include "tasklist/module/TodoTypeLibrary.h"

const skarn::com::TypeLibDesc& TuvoToDoLib() {
  static const skarn::com::TypeLibDesc lib{LIBID_TuvoToDo, "TuvoToDo", 1, 0, 0, "Tuvo Desktop 4.1 - To Do"};
  return lib;
}
