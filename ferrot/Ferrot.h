// The engine facade: what the plug-ins and the agent framework include.
#pragma once

#include "objsync/CDataSourceId.h"
#include "ferrot/CFerrotEngine.h"
#include "ferrot/CSyncFactorySet.h"
#include "ferrot/IFerrotEngine.h"
#include "ferrot/ObjectStreamFile.h"
