// The To Do object model: the automation objects ToDoPim, ToDoCategories, ToDos and ToDo over the
// module's document.
#pragma once

#include "platform/com/COM.h"

// A new ToDoPim object (one reference), null when it cannot be made.
IDispatch* CreateTodoPim();
