// The classic tables of the four applications with their records and iterators.
#pragma once

#include "outside/tabula22/CAddressTable.h"
#include "outside/tabula22/CClassicTable.h"
#include "outside/tabula22/CDateBkTable.h"
#include "outside/tabula22/CMemoTable.h"
#include "outside/tabula22/CToDoTable.h"
