/*
 * Opens and saves table files through TableFile, after turning the given path into Linux form.
 * Both reject a null table or a null or empty path with kBadArgument; the flags are accepted but
 * not used.
 */
#include "outside/tabula50/TabulaGlue.h"

#include "outside/tabula/TableFile.h"
#include "platform/base/PathMap.h"

using namespace skarn::tabula;

int OpenTable(CDbTable* table, LPCTSTR path, BOOL) {
  if (!table || !path || !*path) return kBadArgument;
  // Reads straight into the table's store, so the result code is TableFile's own.
  return TableFile::read(skarn::PathMap::toLinux(path), table->store());
}

int SaveTable(CDbTable* table, LPCTSTR path, BOOL, BOOL) {
  if (!table || !path || !*path) return kBadArgument;
  return TableFile::write(skarn::PathMap::toLinux(path), table->store());
}
