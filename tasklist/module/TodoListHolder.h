// What the To Do document and the edit sheet ask of the module's view: its To Do list control.
// The view implements it; a view without a list (or before its list window exists) answers null.
#pragma once

class CTaskList;

class ITodoListHolder {
 public:
  virtual CTaskList* GetTodoList() = 0;

 protected:
  ~ITodoListHolder() = default;
};
