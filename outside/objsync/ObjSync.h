// Stand-in for the outside sync library: datums, factories and the objects of a synchronisation.
#pragma once

#include "outside/objsync/CDataSource.h"
#include "outside/objsync/CPedigree.h"
#include "outside/objsync/CQueryList.h"
#include "outside/objsync/CSyncIdentity.h"
#include "outside/objsync/CSyncMetaFactory.h"
#include "outside/objsync/CSyncUpdate.h"
#include "outside/objsync/CSyncoid.h"
#include "outside/objsync/DatumFactories.h"
#include "outside/objsync/SyncDatums.h"
