// The desktop's colour themes: the scheme file of the themes folder, then the theme the user chose
// ("Preferences" "Themes"; "<Random Theme>" picks one of the folder's themes or the default), and
// the display colour depth that decides when they are applied again.
#pragma once

#include <functional>

#include "platform/mfc/MFC.h"

namespace DesktopThemes {

// Starts the theme functions (the default theme), applies "TuvoScheme.ini" of the themes folder
// ("Core" "DesktopPath" and "Themes\") and then the named theme. FALSE when they did not start.
BOOL Apply(const CString& themeName);
// Apply with the profile's "Preferences" "Themes".
BOOL ApplyFromProfile();

// The display's colour depth in bits per pixel (the UI library's answer, unless a test set its own).
int ColourDepth();
void SetColourDepthSource(std::function<int()> source);
// Whether a change of depth crosses 8 bits per pixel (from 8 or less to more, or back).
inline bool CrossesEightBits(int before, int after) {
  return (before <= 8) != (after <= 8);
}

}  // namespace DesktopThemes
