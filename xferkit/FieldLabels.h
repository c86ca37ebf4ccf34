// Field labels of the address field list taken from the user's table and country.
#pragma once

#include "platform/base/Base.h"

class CAddressTable;
class CGetImportFields;

namespace skarn::xferkit {

// Fields 4-8 take the classic table's phone labels of slots 1-5 (their default label ids 0-4, cut
// before the last ':'), fields 14-17 the table's custom labels 1-4; an empty label keeps the map's.
void RelabelFromClassicTable(CGetImportFields& engine, CAddressTable& table);
// City, state and zip code (fields 10-12) take the host's labels for the user's country: 2, 44 and
// 61 always, 81 (like 61) when withCode81 is set.
void RelabelByCountry(CGetImportFields& engine, bool withCode81);
// "\"name\"": the file's name after its last '\', between quote characters.
CString QuotedFileName(const CString& path);

}  // namespace skarn::xferkit
