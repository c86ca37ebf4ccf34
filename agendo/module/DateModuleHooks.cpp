#include "agendo/module/DateModuleHooks.h"

void StartDateAlarms() {}

void StopDateAlarms() {}

IDispatch* CreateAgendoPim() {
  return nullptr;
}
