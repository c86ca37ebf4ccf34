#include "agents/objagent/ObjAgent.h"
