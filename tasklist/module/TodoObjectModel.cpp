#include "tasklist/module/TodoObjectModel.h"

IDispatch* CreateTodoPim() {
  return nullptr;
}
