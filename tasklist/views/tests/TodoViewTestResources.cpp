// The module's resources (the edit sheet's pages, the document's strings), for the classes the
// view's tests link directly.
#include "platform/base/Resources.h"
#include "tasklist/module/TaskListResource.h"

SKARN_RESOURCES(TaskListResourceTable())
