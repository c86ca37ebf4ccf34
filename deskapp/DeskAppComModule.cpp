// The desktop program's module object: the object model's classes lock it while they live.
#include "platform/com/Atl.h"

CComModule _Module;
