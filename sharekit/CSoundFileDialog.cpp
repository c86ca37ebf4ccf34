/*
 * An open-file dialog that adds Play and Stop buttons through a dialog template from the sharekit
 * resource module. OnInitDialog puts theme-colored bitmaps on both buttons and sets their first
 * state. OnFileNameChange enables Play when a file title is present and disables both buttons when
 * none is. OnPlay plays the chosen path asynchronously, and OnStop ends that playback.
 */
#include "sharekit/CSoundFileDialog.h"

#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/ui/Sound.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

BEGIN_MESSAGE_MAP(CSoundFileDialog, CFileDialog)
ON_BN_CLICKED(IDC_SOUND_PLAY, OnPlay)
ON_BN_CLICKED(IDC_SOUND_STOP, OnStop)
END_MESSAGE_MAP()

CSoundFileDialog::CSoundFileDialog(CString initialFolder, BOOL bOpenFileDialog, LPCTSTR lpszDefExt,
                                   LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd),
      m_strInitialFolder(std::move(initialFolder)) {
  // The template is looked up in hInstance, so it must be the module that holds IDD_SOUND_FILE.
  // The template is used only with OFN_ENABLETEMPLATE set.
  m_ofn.hInstance = skarn::sharekit::library().resourceModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_SOUND_FILE);
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  // An empty folder leaves lpstrInitialDir unset, so the dialog starts where it normally would.
  if (!m_strInitialFolder.IsEmpty()) m_ofn.lpstrInitialDir = m_strInitialFolder.GetString();
}

void CSoundFileDialog::enable(UINT id, BOOL on) {
  if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(on);
}

BOOL CSoundFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // LoadBitmap searches the current resource module, so the switch is needed for IDB_SOUND_PLAY
  // and IDB_SOUND_STOP to be found.
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  struct {
    CBitmap& bitmap;
    UINT id;
    UINT button;
  } images[] = {{m_bmpPlay, IDB_SOUND_PLAY, IDC_SOUND_PLAY}, {m_bmpStop, IDB_SOUND_STOP, IDC_SOUND_STOP}};
  for (auto& image : images) {
    // Dropping any earlier handle lets LoadBitmap succeed if the dialog is initialized again.
    image.bitmap.DeleteObject();
    if (!image.bitmap.LoadBitmap(image.id)) continue;
    auto handle = static_cast<HBITMAP>(image.bitmap.GetSafeHandle());
    // Magenta pixels become the button face color and black pixels the button text color, so the
    // images follow the system colors.
    ReplaceBitmapColor(handle, RGB(255, 0, 255), ::GetSysColor(COLOR_3DFACE));
    ReplaceBitmapColor(handle, RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT));
    if (CWnd* button = GetDlgItem(static_cast<int>(image.button)))
      button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(handle));
  }
  // Play starts enabled only when a file name is already present.
  enable(IDC_SOUND_PLAY, !GetFileTitle().IsEmpty());
  enable(IDC_SOUND_STOP, FALSE);
  return TRUE;
}

void CSoundFileDialog::OnFileNameChange() {
  if (GetFileTitle().IsEmpty()) {
    enable(IDC_SOUND_PLAY, FALSE);
    enable(IDC_SOUND_STOP, FALSE);
  } else {
    enable(IDC_SOUND_PLAY, TRUE);
  }
}

void CSoundFileDialog::OnPlay() {
  enable(IDC_SOUND_STOP, TRUE);
  enable(IDC_SOUND_PLAY, TRUE);
  ::PlaySound(GetPathName(), nullptr, SND_FILENAME | SND_ASYNC);
}

void CSoundFileDialog::OnStop() {
  ::PlaySound(nullptr, nullptr, SND_PURGE);
}
