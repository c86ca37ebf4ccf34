/*
 * Builds the TuvoToDo type library description once, on first call, as a function-local static:
 * version 1.0, its help string, four interfaces, and four coclasses, each tied to one of those
 * interfaces.
 */
#include "tasklist/module/TodoTypeLibrary.h"

#include "tasklist/module/TodoInterfaces.h"

const skarn::com::TypeLibDesc& TuvoToDoLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_TuvoToDo,
      "TuvoToDo",
      1,
      0,
      0,
      "Tuvo Desktop 4.1 - To Do",
      {&DescribeIToDoPim(), &DescribeIToDoCategories(), &DescribeIToDos(), &DescribeIToDo()},
      {{CLSID_ToDoPim, "ToDoPim", "ToDoPim Class", &DescribeIToDoPim()},
       {CLSID_ToDoCategories, "ToDoCategories", "ToDoCategories Class", &DescribeIToDoCategories()},
       {CLSID_ToDos, "ToDos", "ToDosObj Class", &DescribeIToDos()},
       {CLSID_ToDo, "ToDo", "ToDo Class", &DescribeIToDo()}}};
  return lib;
}
