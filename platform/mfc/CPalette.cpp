/*
 * Keeps a palette as a copy of its entries behind the system's default palette handle:
 * CreatePalette checks the block, replaces any earlier palette and copies the entries,
 * DeleteObject clears them with the handle, and GetPaletteEntries reads from the copy.
 */
#include "platform/mfc/CPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) {
  if (!lpLogPalette || lpLogPalette->palVersion != kLogPaletteVersion || lpLogPalette->palNumEntries == 0 ||
      lpLogPalette->palNumEntries > 256)
    return FALSE;
  DeleteObject();
  if (!CreateStockObject(DEFAULT_PALETTE)) return FALSE;
  // The entries run on past the declared one-element array.
  const PALETTEENTRY* first = lpLogPalette->palPalEntry;
  m_entries.assign(first, first + lpLogPalette->palNumEntries);
  return TRUE;
}

BOOL CPalette::DeleteObject() {
  m_entries.clear();
  return CGdiObject::DeleteObject();
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nCount, LPPALETTEENTRY lpPaletteColors) const {
  if (!lpPaletteColors || nStartIndex >= m_entries.size()) return 0;
  // With 16 entries, start 10 and count 10, min(10, 6) copies 6 entries.
  UINT n = std::min<UINT>(nCount, static_cast<UINT>(m_entries.size()) - nStartIndex);
  std::copy_n(m_entries.begin() + nStartIndex, n, lpPaletteColors);
  return n;
}
