/*
 * Wraps the system's file, find/replace and print dialogs. Each constructor fills the system
 * record (OPENFILENAME, FINDREPLACE or PRINTDLG) with buffers the object owns, and DoModal or
 * Create hands that record to the system call. The file and find dialogs store this in lCustData
 * and install a hook. At WM_INITDIALOG the hook finds the object, and attachAtInit subclasses the
 * window and runs OnInitDialog. From then on, file-dialog notifications reach the virtual handlers
 * through OnNotify (Explorer style) or the hook (old style), and the getters read either the open
 * dialog through CDM_ messages or the buffer it filled.
 */
#include "platform/mfc/CCommonDialogs.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
constexpr size_t kFileBuffer = 8192;  // room for a multiple selection

// Copies at most size-1 characters and always writes a final null, so a long source is cut short
// instead of overrunning. A null source gives an empty string, and a size of 0 writes nothing.
void copyText(char* to, size_t size, LPCTSTR from) {
  if (!size) return;
  std::strncpy(to, from ? from : "", size - 1);
  to[size - 1] = '\0';
}
}  // namespace

// CCommonDialog

void CCommonDialog::OnOK() {
  // A failed data exchange keeps the dialog open; otherwise Default passes the message on to the
  // system dialog's own procedure.
  if (!UpdateData(TRUE)) return;
  Default();
}

void CCommonDialog::OnCancel() {
  Default();
}

UINT_PTR CCommonDialog::attachAtInit(HWND hWnd) {
  // The window may already belong to an object, so it is subclassed only when none is attached,
  // which keeps it from being attached twice.
  if (!FromHandlePermanent(hWnd)) SubclassWindow(hWnd);
  return OnInitDialog();
}

// CFileDialog

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_fileName(kFileBuffer, '\0') {
  m_ofn.lStructSize = sizeof m_ofn;
  // OFN_ENABLEHOOK is forced so FileHookProc always runs. OFN_EXPLORER makes the hooked window the
  // child dialog, and the CDN_ codes then arrive at OnNotify.
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  // m_fileName was sized once in the initializer, so this pointer stays valid for m_ofn while the
  // object lives.
  m_ofn.lpstrFile = m_fileName.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_fileName.size());
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.lpfnHook = &CFileDialog::FileHookProc;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  if (lpszFileName) copyText(m_fileName.data(), m_fileName.size(), lpszFileName);
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFilter) {
    // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
    m_filter.assign(lpszFilter, lpszFilter + std::strlen(lpszFilter));
    std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
    // Two extra nulls end the list even when the caller leaves off the trailing "||"; for example
    // "a|b" becomes "a\0b\0\0".
    m_filter.push_back('\0');
    m_filter.push_back('\0');
    m_ofn.lpstrFilter = m_filter.data();
  }
}

UINT_PTR CALLBACK CFileDialog::FileHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Here lParam is the OPENFILENAME, and its lCustData points back to the object set in the
  // constructor or in DoModal.
  if (message == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
    auto* dialog = ofn ? reinterpret_cast<CFileDialog*>(ofn->lCustData) : nullptr;
    return dialog ? dialog->attachAtInit(hWnd) : TRUE;
  }
  // Later messages find the object through the permanent handle map that attachAtInit filled.
  auto* dialog = dynamic_cast<CFileDialog*>(FromHandlePermanent(hWnd));
  if (!dialog || dialog->isExplorer()) return 0;  // Explorer style: OnNotify
  // Old style: the registered notifications come straight to the hook.
  static const UINT fileOk = ::RegisterWindowMessage(FILEOKSTRING);
  static const UINT selChanged = ::RegisterWindowMessage(LBSELCHSTRING);
  if (message == fileOk) return dialog->OnFileNameOK();
  if (message == selChanged) {
    dialog->OnLBSelChangedNotify(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  (void)wParam;
  return 0;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // CDN_ codes count downward from CDN_FIRST, so a code is in range only between CDN_TYPECHANGE
  // and CDN_FIRST. Other notifications, and any old-style dialog, go to the base class.
  if (!isExplorer() || !header || header->code > CDN_FIRST || header->code < CDN_TYPECHANGE)
    return CCommonDialog::OnNotify(wParam, lParam, pResult);
  *pResult = 0;
  switch (header->code) {
    case CDN_INITDONE:
      OnInitDone();
      break;
    case CDN_SELCHANGE:
      OnFileNameChange();
      break;
    case CDN_FOLDERCHANGE:
      OnFolderChange();
      break;
    case CDN_TYPECHANGE:
      OnTypeChange();
      break;
    case CDN_FILEOK:
      *pResult = OnFileNameOK() ? 1 : 0;
      break;
    default:
      break;
  }
  // Every CDN_ code in range counts as handled, even one with no case above.
  return TRUE;
}

INT_PTR CFileDialog::DoModal() {
  // The hook and back pointer are set again before each run, so edits a caller made to m_ofn
  // cannot leave them stale.
  m_ofn.hwndOwner = parentForModal();
  m_ofn.lpfnHook = &CFileDialog::FileHookProc;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  m_bModal = TRUE;
  // Blocks until the dialog closes; a false result, whether a cancel or a failure, is reported as
  // IDCANCEL.
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  m_bModal = FALSE;
  // The system window is gone once the call returns, so the stale handle is dropped.
  if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
  return ok ? IDOK : IDCANCEL;
}

HWND CFileDialog::fileDialogWindow() const {
  if (!m_hWnd) return nullptr;
  // In Explorer style, m_hWnd is the hooked child and the system dialog is its parent, which is
  // where CDM_ messages go.
  return isExplorer() ? ::GetParent(m_hWnd) : m_hWnd;
}

CString CFileDialog::GetPathName() const {
  if (m_hWnd && isExplorer()) {
    char path[1024]{};
    // While the dialog is open it asks the dialog itself. The answer is bounded by 1024 bytes, and
    // a reply that is not positive falls back to the buffer.
    if (::SendMessage(fileDialogWindow(), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path)) > 0)
      return CString(path);
  }
  // A multiple selection of the Explorer style: the folder, then the names.
  const char* first = m_ofn.lpstrFile;
  // An nFileOffset past the first string means that string is only the folder. For example,
  // "C:\d\0a\0b\0\0" has a length of 4 and an offset of 5, so the path is built from the folder
  // and the first name.
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > std::strlen(first)) {
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
  }
  return CString(first);
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  // The later of the two separators wins; with neither, -1 + 1 gives the whole path.
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // The last dot decides, so "a.b.txt" gives "txt", and a name with no dot gives an empty string.
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // Only the last extension is cut off: "a.b.txt" gives "a.b".
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  char path[1024]{};
  if (m_hWnd && isExplorer() &&
      ::SendMessage(fileDialogWindow(), CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path)) > 0)
    return CString(path);
  // Falls back to the part of GetPathName before its last separator, so a bare name gives an empty
  // folder.
  CString full = GetPathName();
  int slash = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
  return slash < 0 ? CString() : full.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const {
  // A position is a pointer into lpstrFile, and an empty buffer gives no position at all.
  return m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* buffer = m_ofn.lpstrFile;
  auto* at = reinterpret_cast<const char*>(pos);
  if (!at) return CString();
  size_t firstLength = std::strlen(buffer);
  // A single file leaves a null right after the first string, because the buffer was zero-filled.
  bool multiple = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && buffer[firstLength + 1] != '\0';
  if (!multiple) {
    pos = nullptr;
    return CString(buffer);
  }
  // "folder\0name1\0name2\0\0": each position names one of the names.
  if (at == buffer) at += firstLength + 1;
  CString path = CString(buffer);
  // A backslash is added only when the folder does not already end in one, as a drive root like
  // "C:\" does.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += "\\";
  path += at;
  const char* next = at + std::strlen(at) + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  return path;
}

void CFileDialog::SetControlText(int nID, LPCTSTR lpsz) {
  // As with HideControl and SetDefExt, nothing is sent unless the dialog is open and in Explorer
  // style.
  if (m_hWnd && isExplorer())
    ::SendMessage(fileDialogWindow(), CDM_SETCONTROLTEXT, static_cast<WPARAM>(nID),
                  reinterpret_cast<LPARAM>(lpsz));
}

void CFileDialog::HideControl(int nID) {
  if (m_hWnd && isExplorer()) ::SendMessage(fileDialogWindow(), CDM_HIDECONTROL, static_cast<WPARAM>(nID), 0);
}

void CFileDialog::SetDefExt(LPCTSTR lpsz) {
  if (m_hWnd && isExplorer())
    ::SendMessage(fileDialogWindow(), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(lpsz));
}

// CFindReplaceDialog

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr), m_fr{} {
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  // The lengths are the fixed buffer sizes, so the system edits m_szFindWhat and m_szReplaceWith
  // in place.
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  m_fr.Flags = FR_ENABLEHOOK;
  m_fr.lpfnHook = &CFindReplaceDialog::FindHookProc;
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

UINT_PTR CALLBACK CFindReplaceDialog::FindHookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  auto* fr = reinterpret_cast<FINDREPLACE*>(lParam);
  auto* dialog = fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
  return dialog ? dialog->attachAtInit(hWnd) : TRUE;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith,
                                DWORD dwFlags, CWnd* pParentWnd) {
  // Create adds to the constructor's flags instead of replacing them, and the hook flag stays set
  // whatever dwFlags holds.
  m_fr.Flags |= dwFlags | FR_ENABLEHOOK;
  m_fr.lpfnHook = &CFindReplaceDialog::FindHookProc;
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
  copyText(m_szFindWhat, sizeof m_szFindWhat, lpszFindWhat);
  copyText(m_szReplaceWith, sizeof m_szReplaceWith, lpszReplaceWith);
  // Without a parent the main window owns the dialog; if there is no main window either, the
  // dialog has no owner.
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  m_fr.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // The hook has already attached the window during creation, so success requires that the
  // returned window is this object's.
  HWND h = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
  return h && m_hWnd == h;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  auto* fr = reinterpret_cast<FINDREPLACE*>(lParam);
  // lParam of a FINDMSGSTRING message is the FINDREPLACE record, and its lCustData leads back to
  // the object.
  return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

// CPrintDialog

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd{} {
  m_pd.lStructSize = sizeof m_pd;
  // Unless the dialog is set-up only, it returns a device context in m_pd.hDC.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nMinPage = 1;
  // The page range starts wide, from 1 to 0xFFFF.
  m_pd.nToPage = m_pd.nMaxPage = 0xFFFF;
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = parentForModal();
  m_bModal = TRUE;
  BOOL ok = ::PrintDlg(&m_pd);
  m_bModal = FALSE;
  return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  // PD_RETURNDEFAULT fills the blocks without showing a dialog. The previous flags are restored
  // afterwards so that a later DoModal shows the dialog.
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = ::PrintDlg(&m_pd);
  m_pd.Flags = flags;
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  CString device = GetDeviceName();
  LPDEVMODE mode = GetDevMode();
  HDC dc = ::CreateDC(nullptr, device, nullptr, mode);
  // GetDevMode locked the block, and CreateDC needs it only during the call, so it is unlocked
  // here.
  if (m_pd.hDevMode) ::GlobalUnlock(m_pd.hDevMode);
  return dc;
}

CString CPrintDialog::nameAt(int which) const {
  if (!m_pd.hDevNames) return CString();
  // DEVNAMES holds byte offsets from its own start to three null-ended strings.
  const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
  if (!names) return CString();
  SIZE_T size = ::GlobalSize(m_pd.hDevNames);
  CString result;
  // which: 0 is the driver, 1 the device, and anything else the port.
  WORD offset = which == 0 ? names->wDriverOffset : which == 1 ? names->wDeviceOffset : names->wOutputOffset;
  // An offset of 0 or one outside the block gives an empty name, and strnlen stops at the block's
  // end even when no null is present.
  if (offset && offset < size) {
    const char* text = reinterpret_cast<const char*>(names) + offset;
    result = CString(std::string(text, strnlen(text, size - offset)).c_str());
  }
  ::GlobalUnlock(m_pd.hDevNames);
  return result;
}

CString CPrintDialog::GetDriverName() const {
  return nameAt(0);
}
CString CPrintDialog::GetDeviceName() const {
  return nameAt(1);
}
CString CPrintDialog::GetPortName() const {
  return nameAt(2);
}

LPDEVMODE CPrintDialog::GetDevMode() const {
  // Locked: the caller unlocks m_pd.hDevMode.
  return m_pd.hDevMode ? static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

int CPrintDialog::GetCopies() const {
  // With PD_USEDEVMODECOPIES the count lives in the DEVMODE; if there is no DEVMODE it is 1.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    LPDEVMODE mode = GetDevMode();
    int copies = mode ? mode->dmCopies : 1;
    if (m_pd.hDevMode) ::GlobalUnlock(m_pd.hDevMode);
    return copies;
  }
  return m_pd.nCopies;
}
