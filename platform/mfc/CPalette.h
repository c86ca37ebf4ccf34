// Logical palettes. Drawing here is always true colour, so a palette never changes a colour:
// CreatePalette keeps a copy of the entries (GetEntryCount and GetPaletteEntries answer from it)
// and stands for them with the system's default palette handle, which needs no deleting;
// CDC::SelectPalette and CDC::RealizePalette change nothing. Code that loads a picture "with its
// palette" and selects the palette before drawing therefore draws the picture's own colours.
#pragma once
#include <vector>

#include "platform/mfc/CGdiObject.h"

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

// palNumEntries entries follow the header (the array is declared with one).
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

constexpr WORD kLogPaletteVersion = 0x300;

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)

 public:
  static CPalette* FromHandle(HPALETTE h) { return static_cast<CPalette*>(CGdiObject::FromHandle(h)); }
  operator HPALETTE() const {
    return static_cast<HPALETTE>(m_hObject);
  }  // NOLINT(google-explicit-constructor)
  // FALSE for a missing block, another version than 0x300, or 0 or more than 256 entries.
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
  BOOL DeleteObject();
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  // Copies up to nCount entries from nStartIndex; the number copied (0 outside the palette).
  UINT GetPaletteEntries(UINT nStartIndex, UINT nCount, LPPALETTEENTRY lpPaletteColors) const;

 private:
  std::vector<PALETTEENTRY> m_entries;
};
