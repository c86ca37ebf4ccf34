/*
 * Applies colour themes through the UI library's numbered functions. Apply first requires
 * Ordinal102 to succeed. It then applies the scheme file from the themes folder, and then the
 * named theme or, for "<Random Theme>", a random file. A test can replace the source of the colour
 * depth through SetColourDepthSource.
 */
#include "deskapp/DesktopThemes.h"

#include <cstdlib>
#include <ctime>

#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"

namespace DesktopThemes {

namespace {

constexpr const char* kRandomTheme = "<Random Theme>";

// Empty until a test sets it; ColourDepth falls back to Ordinal136 while it is empty.
std::function<int()>& DepthSource() {
  static std::function<int()> source;
  return source;
}

CString ThemesFolder() {
  CString folder = TUIGetProfileString("Core", "DesktopPath", "");
  // A trailing backslash is added only to a non-empty path, so an empty DesktopPath leaves the
  // themes folder name relative.
  if (!folder.IsEmpty() && folder.Right(1) != "\\") folder += "\\";
  CString themes;
  AfxLoadString(IDS_THEMES_FOLDER, themes);
  return folder + themes;
}

}  // namespace

BOOL Apply(const CString& themeName) {
  if (!Ordinal102()) return FALSE;
  const CString folder = ThemesFolder();
  Ordinal103(folder + "TuvoScheme.ini");
  CString defaultName;
  Ordinal147(&defaultName);
  // An empty name or the default name stops here, with only the scheme file applied.
  if (themeName.IsEmpty() || themeName == defaultName) return TRUE;
  CStringArray files;
  const int count = Ordinal133(folder, &files);
  if (themeName == kRandomTheme) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // There are count+1 choices: with count 3, r runs 0..3, and r == 3 keeps the default theme.
    // The generator is reseeded from the clock on every call.
    const int r = std::rand() % (count + 1);
    if (r < count) Ordinal103(files[r]);
    return TRUE;
  }
  for (int i = 0; i < count; ++i) {
    CString name;
    // Theme names come from Ordinal134, and only the first file whose name matches is applied. An
    // unmatched name still returns TRUE.
    if (Ordinal134(files[i], &name) && name == themeName) {
      Ordinal103(files[i]);
      break;
    }
  }
  return TRUE;
}

BOOL ApplyFromProfile() {
  return Apply(TUIGetProfileString("Preferences", "Themes", ""));
}

int ColourDepth() {
  return DepthSource() ? DepthSource()() : Ordinal136();
}

void SetColourDepthSource(std::function<int()> source) {
  DepthSource() = std::move(source);
}

}  // namespace DesktopThemes
