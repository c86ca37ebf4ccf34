// Bar pictures of extensions and shortcuts from their registered file names, and pictures made
// from a program's icon.
#pragma once

#include "platform/mfc/MFC.h"

namespace ComponentImages {

// One picture from a file name, by its extension (letter case aside): ".bmp" is read as a bitmap;
// ".ico", ".exe" and ".dll" (and ".ocx" when `allowOcx`) give their first icon as a picture
// (MakeFromIcon); an empty name or any other extension gives none (FALSE).
BOOL LoadFromFile(const CString& file, BOOL allowOcx, CBitmap& out);
// The file's first icon on a 32 x 32 picture in the screen's format, filled with the theme's screen
// colour, with the corner mark (bitmap 117) in its bottom-right corner. FALSE when the file has no
// icon.
BOOL MakeFromIcon(const CString& file, CBitmap& out);
// A bitmap of the resource chain (the language library first).
BOOL LoadBuiltIn(UINT id, CBitmap& out);

}  // namespace ComponentImages
