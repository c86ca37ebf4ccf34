/*
 * Defines the memo table's fixed schema, built once on first use and shared by every memo table,
 * and makes memo records bound to the table that constructs them.
 */
#include "outside/tabula50/CMemTable.h"

using namespace skarn::tabula;

const Schema& CMemTable::Layout() {
  static const Schema s = Schema::build(KIND, eMemoFieldCount,
                                        {{eMemoPrivate, eMemoPrivate, FieldType::Boolean},
                                         {eMemoCategories, eMemoCategories, FieldType::Categories},
                                         {eMemoText, eMemoText, FieldType::String},
                                         {eMemoExtra, eMemoExtra, FieldType::Blob}});
  return s;
}

CMemTable::CMemTable() : CDbTable(Layout()) {}

// Empty copy: same schema, categories and table values as layout, but no records.
CMemTable::CMemTable(const CMemTable& layout) : CDbTable(layout, 0) {}

CDbRecord* CMemTable::ConstructRecord() {
  return new CMemRecord(this);
}
