/*
 * Turns a view string into a label: "Priority" gives "Priority:", or "Priority :" when
 * Core/Desktop Language is "FRA".
 */
#include "outside/tuvoui/Profile.h"
#include "tasklist/views/TodoViewResource.h"

CString MakeTodoLabel(UINT id) {
  CString label = LoadViewString(id);
  if (ZOVGetProfileString("Core", "Desktop Language", "") == "FRA") label += " ";
  return label + ":";
}
