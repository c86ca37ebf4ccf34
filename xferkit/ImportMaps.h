// The field maps of an import or export: the default map rows, the fields of the field list and
// the mapping rows of a template.
#pragma once

#include <cstdint>

#include "platform/base/Base.h"

// One row of a default field map; a map ends with a row of kind kMapEnd.
struct DefaultMap {
  int position;    // index in the imported record; -1: a label row for the row before it
  int kind;        // kMapStringId, kMapCString or kMapEnd
  intptr_t label;  // a string id, or a const CString*
  int maxLength;   // longest imported value in bytes
};

enum : int { kMapEnd = 0, kMapStringId = 1, kMapCString = 2 };

// The address and memo default maps (30 and 3 rows and the end row).
extern const DefaultMap DeviceABMap[];
extern const DefaultMap DeviceMPMap[];

// One field of the field list.
class ImportFlds : public CObject {
 public:
  CString m_label;
  int m_skip = 0;          // 1: not transferred
  int m_sortPosition = 0;  // the imported column that feeds the field
  int m_maxLength = 0;
};

// One cell of a template mapping row: a column (m_column >= 0) or literal text.
class TranslationItem : public CObject {
 public:
  int m_column = -1;
  CString m_text;
};

// One template mapping row: the default-map row it fills and its cells.
class CFieldMap : public CObject {
 public:
  explicit CFieldMap(int deviceIndex = 0) : m_deviceIndex(deviceIndex) {}
  ~CFieldMap() override;
  CFieldMap(const CFieldMap&) = delete;
  CFieldMap& operator=(const CFieldMap&) = delete;

  int GetDeviceIndex() const { return m_deviceIndex; }
  int GetCount() const { return static_cast<int>(m_cells.GetSize()); }
  // FALSE when there is no such cell.
  BOOL GetImportMap(int index, int& column, CString& text) const;
  void SetImportMap(int index, int column, const CString& text);

 private:
  int m_deviceIndex;
  CObArray m_cells;
};
