// TASKLISTLANG.DLL: the To Do module's strings, images and dialogs in the user's language.
#include "tasklist/module/TaskListResource.h"

SKARN_RESOURCES(TaskListResourceTable())
