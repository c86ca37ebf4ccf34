// The saved order of an import's field list: one token "position,skip" per field, in field-list
// index order, joined by "|" (for example "1,0|0,0|2,1"). Shared by the import dialogs and the
// record-table bridges.
#pragma once

#include "platform/base/Base.h"

class CGetImportFields;

namespace skarn::xferkit {

// Highest sort position an order may give: the field list gets one row per position up to the
// highest one, so a larger position is refused rather than filling thousands of empty rows.
constexpr int kMaxSortPosition = 1023;

// The order of the engine's fields.
CString SaveFieldOrderString(const CGetImportFields& engine);
// Takes the tokens in order for fields 0, 1, ...: extra tokens are ignored and fields without a
// token keep their values. An order that would leave two fields at the same position, a position
// below 0 or above kMaxSortPosition, or a token that is not two numbers, is refused as a whole:
// false, and no field changes.
bool LoadFieldOrderString(CGetImportFields& engine, const CString& order);
// True when the engine's sort positions are distinct and within 0 ... kMaxSortPosition.
bool HasUsableSortPositions(const CGetImportFields& engine);

}  // namespace skarn::xferkit
