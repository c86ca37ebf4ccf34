// Stand-in for the outside sync library: datums, factories and the objects of a synchronisation.
#pragma once

#include "objsync/CDataSource.h"
#include "objsync/CPedigree.h"
#include "objsync/CQueryList.h"
#include "objsync/CSyncIdentity.h"
#include "objsync/CSyncMetaFactory.h"
#include "objsync/CSyncUpdate.h"
#include "objsync/CSyncoid.h"
#include "objsync/DatumFactories.h"
#include "objsync/SyncDatums.h"
