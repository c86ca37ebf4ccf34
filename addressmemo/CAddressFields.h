// The fields of the Address Book's import and export files. The first 21 are the import/export
// library's address fields, in its order (last name, first name, title, company, five phones,
// address, city, state, zip code, country, custom 1-4, note, private, category), so a file laid
// out that way still lines up; its five phone columns take the labels the table shows for the
// handheld's Work, Home, Fax, Other and E-mail. One column for each further phone label of the
// table follows (the table's order). Every number is written in the column of the label the
// Address Book shows for it, several numbers of one label on lines of one cell, and a file read
// back gives each number that label again.
#pragma once

#include <vector>

#include "outside/tabula50/CAddrTable.h"
#include "xferkit/CGetImportFields.h"

class CAddressFields {
 public:
  // The fields of that table's records (its phone labels and custom labels).
  explicit CAddressFields(CAddrTable& table);
  CAddressFields(const CAddressFields&) = delete;
  CAddressFields& operator=(const CAddressFields&) = delete;

  // The field map an engine is built from (valid while this object lives).
  const DefaultMap* Map() const { return m_map.data(); }
  // After the engine is built: the custom fields take the table's labels, city, state and zip code
  // those of the user's country (code 81 as well with withCode81).
  void Relabel(CGetImportFields& engine, bool withCode81) const;

  // The text of field `index` of a record of the table.
  CString ValueOf(int index, CAddrRecord& record) const;
  // Stores the values an import read for one record (field index and text) into a record of the
  // table; the category column names one of the table's categories by its exact name.
  void Store(const CGetImportFields::ImportValues& values, CAddrRecord& record) const;

 private:
  // The phone label id of the table that field `index` holds; -1 for a field that is no phone.
  int phoneLabelOf(int index) const;
  int categoryNamed(const CString& name) const;

  CAddrTable& m_table;
  std::vector<CString> m_phoneLabels;  // the texts the map's phone rows point to
  std::vector<int> m_phoneLabelIds;    // the label id of each of them
  std::vector<DefaultMap> m_map;
};
