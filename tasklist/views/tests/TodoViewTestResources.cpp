// The module's resources (the edit sheet's pages, the document's strings), for the classes the
// view's tests link directly.
#include "platform/base/Resources.h"
#include "tasklist/module/TaskListResource.h"
#include "platform/com/AtlCom.h"

// The test program's COM module: the To Do list's object model objects in the library count on it.
CComModule _Module;

SKARN_RESOURCES(TaskListResourceTable())
