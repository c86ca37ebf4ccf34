// Stand-in for the outside sync library: datums, factories and the objects of a synchronisation.
#pragma once

#include "outside/objsync/SyncDatums.h"
#include "outside/objsync/SyncFactories.h"
#include "outside/objsync/SyncObjects.h"
