/*
 * Holds the default field maps of the address and memo imports and the template mapping row
 * CFieldMap. Each default-map row gives a position in the imported record, a string-id label and a
 * byte limit, and a kMapEnd row closes each map. CFieldMap owns a heap TranslationItem for every
 * cell it sets. SetImportMap pads the array with null slots up to the index and replaces the cell
 * there. GetImportMap copies a cell's column and text out. The destructor deletes every cell.
 */
#include "xferkit/ImportMaps.h"

#include <memory>

// Each -1 row is the label of the phone or custom row set before it. The note row allows 4096
// bytes where every other row allows 255.
const DefaultMap DeviceABMap[] = {
    {0, kMapStringId, 192, 255},                                  // last name
    {1, kMapStringId, 193, 255},                                  // first name
    {2, kMapStringId, 194, 255},                                  // title
    {3, kMapStringId, 195, 255},                                  // company
    {4, kMapStringId, 196, 255},                                  // phone 1
    {-1, kMapStringId, 212, 255},                                 // its label, with a template
    {5, kMapStringId, 197, 255},                                  // phone 2
    {-1, kMapStringId, 213, 255}, {6, kMapStringId, 198, 255},    // phone 3
    {-1, kMapStringId, 214, 255}, {7, kMapStringId, 199, 255},    // phone 4
    {-1, kMapStringId, 215, 255}, {8, kMapStringId, 303, 255},    // phone 5
    {-1, kMapStringId, 302, 255}, {9, kMapStringId, 201, 255},    // address
    {10, kMapStringId, 202, 255},                                 // city
    {11, kMapStringId, 203, 255},                                 // state
    {12, kMapStringId, 204, 255},                                 // zip code
    {13, kMapStringId, 205, 255},                                 // country
    {14, kMapStringId, 207, 255},                                 // custom 1
    {-1, kMapStringId, 207, 255}, {15, kMapStringId, 208, 255},   // custom 2
    {-1, kMapStringId, 208, 255}, {16, kMapStringId, 209, 255},   // custom 3
    {-1, kMapStringId, 209, 255}, {17, kMapStringId, 210, 255},   // custom 4
    {-1, kMapStringId, 210, 255}, {18, kMapStringId, 206, 4096},  // note
    {19, kMapStringId, 211, 255},                                 // private
    {20, kMapStringId, 200, 255},                                 // category
    {0, kMapEnd, 0, 0},
};

// Memo text allows 4096 bytes, as the address map's note does.
const DefaultMap DeviceMPMap[] = {
    {0, kMapStringId, 217, 4096},  // memo text
    {1, kMapStringId, 211, 255},   // private
    {2, kMapStringId, 200, 255},   // category
    {0, kMapEnd, 0, 0},
};

CFieldMap::~CFieldMap() {
  // A null slot left by SetImportMap's padding is deleted too, which does nothing.
  for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) delete m_cells.GetAt(i);
}

BOOL CFieldMap::GetImportMap(int index, int& column, CString& text) const {
  // A negative index or one past the last slot returns FALSE and leaves column and text untouched.
  if (index < 0 || index >= GetCount()) return FALSE;
  const auto* cell = static_cast<const TranslationItem*>(m_cells.GetAt(index));
  column = cell->m_column;
  text = cell->m_text;
  return TRUE;
}

// A negative index is ignored. Setting index 5 on an empty row adds six slots, 0 to 4 stay null,
// and the new cell goes at 5.
void CFieldMap::SetImportMap(int index, int column, const CString& text) {
  if (index < 0) return;
  while (m_cells.GetSize() <= index) m_cells.Add(nullptr);
  // The new cell is built before the old one is freed, and release() hands ownership to the array
  // only once it is stored.
  auto cell = std::make_unique<TranslationItem>();
  cell->m_column = column;
  cell->m_text = text;
  // Replacing frees the earlier cell at that index. A padded slot holds null, so the delete does
  // nothing there.
  delete m_cells.GetAt(index);
  m_cells.SetAt(index, cell.release());
}
