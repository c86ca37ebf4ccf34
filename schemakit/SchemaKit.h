// The schema model: what the engine and the sync plug-ins include.
#pragma once

#include "schemakit/CColumnDefinition.h"
#include "schemakit/CColumnEntry.h"
#include "schemakit/CDatumCreator.h"
#include "schemakit/CDatumCreatorHolder.h"
#include "schemakit/CSchemaAware.h"
#include "schemakit/CSchemaDefinition.h"
#include "schemakit/CSchemaRecord.h"
#include "schemakit/IDatumCreatorBase.h"
