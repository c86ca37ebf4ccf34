/*
 * Implements external-program components. The constructor stores the display text and arguments,
 * then checks once that the program path names an existing file and not a folder. The bar and menu
 * both show the display text, and the program path is always returned.
 */
#include "deskapp/CComponentApp.h"

#include "deskapp/ComponentImages.h"
#include "deskapp/DeskAppShellResource.h"

IMPLEMENT_DYNAMIC(CComponentApp, CComponent)

CComponentApp::CComponentApp(CComponentManager* manager, const CString& program, DWORD creator, int slot,
                             const CString& display, const CString& arguments)
    : CComponent(manager, COMPONENT_KIND_APPLICATION, program, creator, slot), m_strDisplay(display) {
  m_strArguments = arguments;
  Load();
}

void CComponentApp::Load() {
  const DWORD attributes = ::GetFileAttributes(m_strName);
  m_bProgramFound = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the desktop's own binaries carry icons here, so another program gets the built-in picture
// and still has a button.
BOOL CComponentApp::LoadBitmaps(std::array<CBitmap, 4>& images) {
  // Only image slot 0 is filled here; the bar derives the unselected large image from it.
  return ComponentImages::MakeFromIcon(m_strName, images[0]) ||
         ComponentImages::LoadBuiltIn(IDB_SHORTCUT_DEFAULT, images[0]);
}

BOOL CComponentApp::GetBarText(CString* out) {
  *out = m_strDisplay;
  return !m_strDisplay.IsEmpty();
}

BOOL CComponentApp::GetMenuText(CString* out) {
  *out = m_strDisplay;
  return !m_strDisplay.IsEmpty();
}

BOOL CComponentApp::GetProgramPath(CString* out) {
  *out = m_strName;
  return TRUE;
}
