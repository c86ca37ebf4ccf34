/*
 * Holds the application and thread objects and their shared state. The current application and
 * thread are kept in a process-wide pointer and a per-thread pointer; AfxGetApp and AfxGetThread
 * read them. Run pumps messages, and while the queue is empty OnIdle first refreshes command UI
 * (idle count 0) and then drops temporary handle wrappers (count 1). Profile values go to an INI
 * file until SetRegistryKey switches them to the registry. Printer blocks, message boxes, queued
 * help requests, document templates and the DDE open command are also handled here, and AfxWinMain
 * starts everything.
 */
#include "platform/base/WinText.h"
#include "platform/mfc/CWinApp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/CommandLine.h"
#include "platform/mfc/AfxSupport.h"
#include "platform/mfc/CCommandLineInfo.h"
#include "platform/mfc/CCommonDialogs.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/HandleMap.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/base/ModuleTable.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The process-wide application. A program's application object always takes it; a library's object
// takes it only while it is empty.
CWinApp* g_app = nullptr;
// The first CWinThread built on a thread claims this slot, and only that object clears it.
thread_local CWinThread* t_thread = nullptr;

std::mutex g_helpMutex;
// Requests queued by WinHelp; HelpRequests::take drains them under the same mutex.
std::vector<skarn::HelpRequest> g_help;

LPTSTR duplicate(LPCTSTR text) {
  // strdup memory is freed with std::free in replaceString, so every string field must come from
  // here.
  return text ? strdup(text) : nullptr;
}

// The program's file name without folder and extension ("DeskApp" for "...\DeskApp.exe").
std::string programBaseName() {
  char path[1024]{};
  GetModuleFileName(nullptr, path, sizeof path);
  std::string name(path);
  if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
  // Only the last dot counts: "My.Tool.exe" gives "My.Tool", and a name without a dot is kept
  // whole.
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Closes the registry key at scope exit, so every early return in the profile functions releases
// it. A null key is skipped.
struct KeyCloser {
  HKEY key;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

namespace skarn::afx {
HandleMap<HWND, CWnd>& windows();
HandleMap<HGDIOBJ, CGdiObject>& gdiObjects();
HandleMap<HDC, CDC>& deviceContexts();
HandleMap<HMENU, CMenu>& menus();
HandleMap<HIMAGELIST, CImageList>& imageLists();

void dropTemporaryWrappers() {
  // Runs from OnIdle at idle count 1. Each map gets a test on the handle (IsWindow and IsMenu for
  // windows and menus, always false for the rest) and a function that clears the wrapper's handle
  // field.
  windows().dropTemporaries([](HWND h) { return ::IsWindow(h) != FALSE; },
                            [](CWnd& w) { w.m_hWnd = nullptr; });
  gdiObjects().dropTemporaries([](HGDIOBJ) { return false; }, [](CGdiObject& o) { o.m_hObject = nullptr; });
  deviceContexts().dropTemporaries([](HDC) { return false; },
                                   [](CDC& dc) { dc.m_hDC = dc.m_hAttribDC = nullptr; });
  menus().dropTemporaries([](HMENU h) { return ::IsMenu(h) != FALSE; },
                          [](CMenu& m) { m.m_hMenu = nullptr; });
  imageLists().dropTemporaries([](HIMAGELIST) { return false; },
                               [](CImageList& l) { l.m_hImageList = nullptr; });
}
}  // namespace skarn::afx

// CWinThread

namespace {
// Installed as the modal message filter, so modal loops still run the current thread's
// PreTranslateMessage.
BOOL modalMessageFilter(int code, HWND, MSG* msg) {
  CWinThread* thread = AfxGetThread();
  return thread && thread->ProcessMessageFilter(code, msg);
}
}  // namespace

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {
  if (!t_thread) t_thread = this;
  // Every thread object registers the filter; the filter itself looks up the current thread each
  // time.
  skarn::setModalMessageFilter(&modalMessageFilter);
}

CWinThread::~CWinThread() {
  if (t_thread == this) {
    t_thread = nullptr;
    skarn::setModalMessageFilter(nullptr);
  }
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg) {
  // A negative code or a missing message is passed on unfiltered.
  if (code < 0 || !lpMsg) return FALSE;
  return PreTranslateMessage(lpMsg);
}

BOOL CWinThread::InitInstance() {
  // The base version fails, so AfxWinMain goes straight to ExitInstance.
  return FALSE;
}

int CWinThread::ExitInstance() {
  // After the loop, m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
  return static_cast<int>(m_msgCur.wParam);
}

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    // Idle calls run only while the queue is empty. With the base OnIdle, count 0 refreshes the UI
    // and returns TRUE, and count 1 drops wrappers and returns FALSE, which stops idle work until
    // an idle-restarting message arrives.
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      // GetMessage returning FALSE means WM_QUIT, which ends the loop through ExitInstance.
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  // TRUE from PreTranslateMessage consumes the message, so it is neither translated nor
  // dispatched.
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Painting, timers and the wake-up message do not restart idle processing.
  return pMsg->message != WM_PAINT && pMsg->message != WM_TIMER && pMsg->message != WM_NULL;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // Thread messages, which have no window, are never filtered.
  if (!pMsg->hwnd) return FALSE;
  CWnd* main = GetMainWnd();
  if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg)) return TRUE;
  // A message for a window outside the main window's family still passes the main window.
  if (main && main->m_hWnd && ::GetAncestor(pMsg->hwnd, GA_ROOT) != main->m_hWnd)
    return main->PreTranslateMessage(pMsg);
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = GetMainWnd();
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
      // Sent first to the main window and then to all its descendants, so bars and frames refresh
      // their command states. This is skipped while the main window is hidden.
      main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else if (lCount == 1) {
    skarn::afx::dropTemporaryWrappers();
  }
  // TRUE only for count 0, asking for one more idle call.
  return lCount < 1;
}

// CWinApp

// The module an application object belongs to: the library whose data holds it, else the program.
static AFX_MODULE_STATE* stateOfApplication(const CWinApp* app) {
  HMODULE module = skarn::ModuleTable::fromAddress(app);
  return skarn::afx::moduleStateOf(module ? module : skarn::ModuleTable::program());
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // A library's application object serves its own module; it never replaces the program's.
  AFX_MODULE_STATE* state = stateOfApplication(this);
  state->m_pCurrentWinApp = this;
  const bool programs = state == AfxGetAppModuleState();
  // Example: if a library's object is built first it holds g_app and t_thread, until the program's
  // object is built and takes both.
  if (programs || !g_app) g_app = this;
  if (programs || !t_thread) t_thread = this;
  // Even a library's application reports the program module; AfxWinMain may replace it with the
  // handle it receives.
  m_hInstance = skarn::ModuleTable::program();
  std::string exe = programBaseName();
  m_pszExeName = duplicate(exe.c_str());
  m_pszAppName = duplicate(lpszAppName ? lpszAppName : exe.c_str());
  // The INI name defaults to the program name plus ".INI", for example "DeskApp.INI".
  // SetRegistryKey replaces it with the application name.
  m_pszProfileName = duplicate((exe + ".INI").c_str());
}

CWinApp::~CWinApp() {
  for (LPCTSTR* field :
       {&m_pszAppName, &m_pszRegistryKey, &m_pszProfileName, &m_pszExeName, &m_pszHelpFilePath})
    replaceString(*field, nullptr);
  SelectPrinter(nullptr, nullptr);
  AFX_MODULE_STATE* state = stateOfApplication(this);
  if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = nullptr;
  // Falls back to the program module's current application, which may be null.
  if (g_app == this) g_app = AfxGetAppModuleState()->m_pCurrentWinApp;
}

void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld) {
  if (bFreeOld) {
    // An old block is freed only when it differs from the new one, so selecting the same handles
    // again never frees them.
    if (m_hDevNames && m_hDevNames != hDevNames) ::GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != hDevMode) ::GlobalFree(m_hDevMode);
  }
  m_hDevNames = hDevNames;
  m_hDevMode = hDevMode;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (!pPrintDlg) return FALSE;
  if (!m_hDevNames) {
    CPrintDialog defaults(FALSE);
    // With no printer selected yet, the system default printer's blocks are fetched and kept as
    // the application's selection.
    if (!defaults.GetDefaults()) return FALSE;
    SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode, FALSE);
  }
  pPrintDlg->hDevNames = m_hDevNames;
  pPrintDlg->hDevMode = m_hDevMode;
  return TRUE;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  dialog.m_pd.hDevNames = m_hDevNames;
  dialog.m_pd.hDevMode = m_hDevMode;
  dialog.DoModal();
  // Cancelled or not, the application keeps the blocks the dialog hands back.
  SelectPrinter(dialog.m_pd.hDevNames, dialog.m_pd.hDevMode, FALSE);
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  std::string device = skarn::Printers::defaultPrinter().name;
  if (m_hDevNames) {
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_hDevNames));
    SIZE_T size = ::GlobalSize(m_hDevNames);
    // The offset is checked against the block size, and strnlen stops at the block's end. Example:
    // in a 64-byte block with offset 40, at most 24 characters are read.
    if (names && names->wDeviceOffset < size) {
      const char* text = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
      device.assign(text, strnlen(text, size - names->wDeviceOffset));
    }
    ::GlobalUnlock(m_hDevNames);
  }
  // The DEVMODE stays locked only while CreateDC reads it.
  const DEVMODE* mode = m_hDevMode ? static_cast<const DEVMODE*>(::GlobalLock(m_hDevMode)) : nullptr;
  BOOL made = dc.CreateDC(nullptr, device.c_str(), nullptr, mode);
  if (m_hDevMode) ::GlobalUnlock(m_hDevMode);
  return made;
}

void CWinApp::replaceString(LPCTSTR& field, LPCTSTR value) {
  // The copy is made before the old text is freed, so passing a field's own value works.
  LPTSTR next = duplicate(value);
  std::free(const_cast<LPTSTR>(field));
  field = next;
}

int CWinApp::Run() {
  // With no main window, WM_QUIT is queued, so Run returns after the first pump.
  if (!m_pMainWnd) ::PostQuitMessage(0);
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  return CWinThread::OnIdle(lCount);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  std::vector<std::string> items = skarn::CommandLine::splitArguments(m_lpCmdLine ? m_lpCmdLine : "");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    BOOL last = i + 1 == items.size();
    bool flag = !item.empty() && (item[0] == '/' || item[0] == '-');
    // Example: "/p file.txt" calls ParseParam("p", TRUE, FALSE) and then ParseParam("file.txt",
    // FALSE, TRUE). An empty command line makes no calls.
    rCmdInfo.ParseParam(item.c_str() + (flag ? 1 : 0), flag, last);
  }
}

int CWinApp::ExitInstance() {
  AfxOleTerm();
  return static_cast<int>(m_msgCur.wParam);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  replaceString(m_pszRegistryKey, lpszRegistryKey);
  // The profile name becomes the application name, giving the registry path
  // Software\<key>\<application name>.
  replaceString(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  AfxLoadString(nIDRegistryKey, key);
  SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
  std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Creates the path when it is missing. The caller must close the returned key.
  if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  // The application key is closed when this function returns; the section key it opened stays open
  // for the caller.
  KeyCloser app{GetAppRegistryKey()};
  if (!app.key || !lpszSection) return nullptr;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(app.key, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                     &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!m_pszRegistryKey) return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
  KeyCloser section{GetSectionKey(lpszSection)};
  DWORD type = 0, value = 0, size = sizeof value;
  // The default is returned when the key or entry is missing, or when the value is not a 4-byte
  // REG_DWORD.
  if (!section.key ||
      RegQueryValueEx(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(nDefault);
  return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!m_pszRegistryKey) {
    // Sixteen characters hold the longest int, "-2147483648", plus its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", nValue);
    return ::WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
  }
  KeyCloser section{GetSectionKey(lpszSection)};
  // A negative int is stored as its two's-complement DWORD; GetProfileInt returns the same bits as
  // a UINT.
  auto value = static_cast<DWORD>(nValue);
  return section.key && RegSetValueEx(section.key, lpszEntry, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!m_pszRegistryKey) {
    // Values are read through a 4096-character buffer, and only the n characters returned are
    // kept.
    std::string buffer(4096, '\0');
    DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer.data(),
                                        static_cast<DWORD>(buffer.size()), m_pszProfileName);
    return CString(buffer.data(), static_cast<int>(n));
  }
  KeyCloser section{GetSectionKey(lpszSection)};
  DWORD type = 0, size = 0;
  if (!section.key ||
      RegQueryValueEx(section.key, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return CString(lpszDefault);
  // The first query gave the byte size. The extra byte keeps the text terminated even if the
  // stored string lacks a terminator.
  std::string buffer(size + 1, '\0');
  if (RegQueryValueEx(section.key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                      &size) != ERROR_SUCCESS)
    return CString(lpszDefault);
  return CString(buffer.c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!m_pszRegistryKey)
    return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
  // A null entry removes the whole section key; a null value removes just that entry.
  if (!lpszEntry) {
    KeyCloser app{GetAppRegistryKey()};
    return app.key && RegDeleteKey(app.key, lpszSection) == ERROR_SUCCESS;
  }
  KeyCloser section{GetSectionKey(lpszSection)};
  if (!section.key) return FALSE;
  if (!lpszValue) return RegDeleteValue(section.key, lpszEntry) == ERROR_SUCCESS;
  // The length given to RegSetValueEx includes the terminating zero.
  return RegSetValueEx(section.key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                       static_cast<DWORD>(std::strlen(lpszValue) + 1)) == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  if (!m_pszRegistryKey) {
    // The private profile file holds binary values as hexadecimal text, two letters a byte.
    CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
    // Each byte is two letters, 'A' plus each nibble, so 0x3F reads as "DP". Empty or odd-length
    // text fails. In both storage paths the caller receives a new[] array to free with delete[].
    if (text.IsEmpty() || text.GetLength() % 2) return FALSE;
    UINT n = static_cast<UINT>(text.GetLength() / 2);
    *ppData = new BYTE[n];
    for (UINT i = 0; i < n; ++i)
      (*ppData)[i] = static_cast<BYTE>(((text[2 * i] - 'A') << 4) | (text[2 * i + 1] - 'A'));
    *pBytes = n;
    return TRUE;
  }
  KeyCloser section{GetSectionKey(lpszSection)};
  DWORD type = 0, size = 0;
  if (!section.key ||
      RegQueryValueEx(section.key, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  // A zero-length value still gets a one-byte array, so a pointer comes back with *pBytes 0.
  auto data = std::make_unique<BYTE[]>(size ? size : 1);
  if (RegQueryValueEx(section.key, lpszEntry, nullptr, &type, data.get(), &size) != ERROR_SUCCESS)
    return FALSE;
  *ppData = data.release();
  *pBytes = size;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (!m_pszRegistryKey) {
    std::string text;
    for (UINT i = 0; i < nBytes; ++i) {
      // This is the encoding GetProfileBinary reads. Zero bytes write an empty string, which reads
      // back as FALSE.
      text += static_cast<char>('A' + (pData[i] >> 4));
      text += static_cast<char>('A' + (pData[i] & 0x0F));
    }
    return WriteProfileString(lpszSection, lpszEntry, text.c_str());
  }
  KeyCloser section{GetSectionKey(lpszSection)};
  return section.key && RegSetValueEx(section.key, lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND owner = ::GetActiveWindow();
  if (!owner && m_pMainWnd) owner = m_pMainWnd->m_hWnd;
  // The box is owned by the last active popup of the owner's top-level window, so it appears above
  // any open dialog.
  if (owner) owner = ::GetLastActivePopup(::GetAncestor(owner, GA_ROOT));
  if ((nType & MB_ICONMASK) == 0) {
    UINT buttons = nType & MB_TYPEMASK;
    // Without an explicit icon: OK/Cancel, Yes/No and Yes/No/Cancel get a question mark, plain OK
    // gets an exclamation mark, and other button sets get no icon.
    nType |= (buttons == MB_OKCANCEL || buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
             : buttons == MB_OK                                                           ? MB_ICONEXCLAMATION
                                                                                          : 0;
  }
  return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // Help is only queued here; with no help path the request carries an empty file name.
  skarn::HelpRequests::add({m_pszHelpFilePath ? m_pszHelpFilePath : "", nCmd, dwData});
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd) {
  WinHelp(dwData, nCmd);
}

void CWinApp::OnHelp() {
  WinHelp(0, 0x000B);
}

void skarn::HelpRequests::add(HelpRequest request) {
  std::lock_guard lock(g_helpMutex);
  g_help.push_back(std::move(request));
}

std::vector<skarn::HelpRequest> skarn::HelpRequests::take() {
  std::lock_guard lock(g_helpMutex);
  // Takes every queued request and leaves the queue empty, so each request is handed out once.
  return std::exchange(g_help, {});
}

// The application of the module whose state is current (see AFX_MANAGE_STATE), else the
// program's, else the one application the process has.
CWinApp* AfxGetApp() {
  if (CWinApp* own = AfxGetModuleState()->m_pCurrentWinApp) return own;
  if (CWinApp* program = AfxGetAppModuleState()->m_pCurrentWinApp) return program;
  return g_app;
}

CWinThread* AfxGetThread() {
  // A thread with no thread object of its own gets the application.
  return t_thread ? t_thread : g_app;
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (hInstance) app->m_hInstance = hInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  // If set-up fails, the main window is destroyed and the exit code comes from ExitInstance
  // without running the loop.
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  // Without an application there is no title and no owner lookup.
  return ::MessageBox(::GetActiveWindow(), lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  AfxLoadString(nIDPrompt, text);
  // A help id of -1 means the prompt's own id.
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  AfxLoadString(nIDS, rString);
  // A null argument removes the "%1" markers.
  rString.Replace("%1", lpsz1 ? lpsz1 : "");
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  AfxLoadString(nIDS, rString);
  // Both at once, so a "%2" inside the first text stays as it is.
  CString out;
  for (int i = 0; i < rString.GetLength(); ++i) {
    if (rString[i] == '%' && i + 1 < rString.GetLength() &&
        (rString[i + 1] == '1' || rString[i + 1] == '2')) {
      // Example: "%1 and %2" with "a%2" and "b" gives "a%2 and b". A null argument inserts
      // nothing. A '%' followed by anything else, or at the very end, is copied as it is.
      out += (rString[i + 1] == '1' ? lpsz1 : lpsz2) ? (rString[i + 1] == '1' ? lpsz1 : lpsz2) : "";
      ++i;
    } else {
      out += rString[i];
    }
  }
  rString = out;
}

// Document templates

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // Null is ignored; from here on the list owns the template.
  if (pTemplate) m_templates.emplace_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // A position is the index plus one, so null can mean the end.
  return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  // The position is the index plus one.
  auto index = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
  if (index >= m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  // Example: with three templates, positions 1, 2 and 3 return indexes 0, 1 and 2, and the last
  // call sets pos to null.
  pos = index + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 2))
                                       : nullptr;
  return m_templates[index].get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  // Only the first template opens files and makes new documents.
  return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

BOOL CWinApp::OnDDECommand(LPTSTR lpszCommand) {
  // [open("path")]: blanks around the parts are allowed, the verb is matched without case.
  std::string command(lpszCommand ? lpszCommand : "");
  auto skipBlanks = [&](size_t i) {
    while (i < command.size() && std::isspace(static_cast<unsigned char>(command[i]))) ++i;
    return i;
  };
  size_t i = skipBlanks(0);
  if (i >= command.size() || command[i] != '[') return FALSE;
  i = skipBlanks(i + 1);
  // i never exceeds the size, so the subtraction cannot wrap.
  if (command.size() - i < 4 || _strnicmp(command.c_str() + i, "open", 4) != 0) return FALSE;
  i = skipBlanks(i + 4);
  if (i >= command.size() || command[i] != '(') return FALSE;
  size_t close = command.find(')', i);
  if (close == std::string::npos) return FALSE;
  std::string path = command.substr(i + 1, close - i - 1);
  // Quotes are removed anywhere in the path, and text after the ')' is not examined. Example: ` [
  // OPEN ( "C:\a b.txt" ) ]` opens `C:\a b.txt`.
  path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
  size_t first = path.find_first_not_of(" \t"), last = path.find_last_not_of(" \t");
  // An empty or blank path fails.
  if (first == std::string::npos) return FALSE;
  path = path.substr(first, last - first + 1);
  return OpenDocumentFile(path.c_str()) != nullptr;
}
