/*
 * Library start-up call; there is nothing to prepare, so it only reports success.
 */
#include "outside/tabula50/Tabula50.h"

BOOL InitTableDLL() {
  return TRUE;
}
