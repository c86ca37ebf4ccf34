#include "outside/objagent/ObjAgent.h"
