// The application and thread objects: initialisation, the message pump with idle processing, the
// PreTranslateMessage chain, the profile functions and the application's message boxes and help.
//
// Profile functions: after SetRegistryKey("Company") they read and write
// HKEY_CURRENT_USER\Software\Company\<profile name>\<section> (the profile name is the application
// name), integers as REG_DWORD, strings as REG_SZ, binary values as REG_BINARY. Without a registry
// key they use the private profile file named by m_pszProfileName.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CWnd.h"
#include "platform/mfc/ResourceChain.h"

// Help commands (WinHelp's nCmd) and the message a window answers to give context help.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT WM_COMMANDHELP = 0x0365;
// WM_HELPHITTEST is declared with the window messages (WinUser.h).
// The framework's help command (routed like any command; CWinApp::OnHelp is the usual handler).
constexpr UINT ID_HELP = 0xE146;

// The DDE messages of shell open (WM_DDE_EXECUTE comes from the window layer).
constexpr UINT WM_DDE_INITIATE = 0x03E0;
constexpr UINT WM_DDE_TERMINATE = 0x03E1;
constexpr UINT WM_DDE_ACK = 0x03E4;

// Where ProcessMessageFilter's message comes from.
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MESSAGEBOX = 1;

class CCommandLineInfo;
class CDocTemplate;
class CDocument;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: idle processing while the queue is empty, then each message through
  // PreTranslateMessage, TranslateMessage and DispatchMessage, until WM_QUIT (ExitInstance's result).
  virtual int Run();
  // lCount counts the idle calls since the last message; TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Each message a modal dialog or message box loop of this thread takes (code MSGF_DIALOGBOX or
  // MSGF_MESSAGEBOX); the default passes it through PreTranslateMessage. TRUE: handled.
  virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // One application object per process; it becomes AfxGetApp() while it lives.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // The strings below are malloc'ed and freed by the object (a program may replace them the same way).
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual BOOL InitApplication() { return TRUE; }
  // Hands each item of m_lpCmdLine (split as the C run time splits arguments) to
  // rCmdInfo.ParseParam: an item starting with "/" or "-" as a flag without that character.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  BOOL InitInstance() override { return TRUE; }
  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;

  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  // HKEY_CURRENT_USER\Software\<key>\<profile>, and a section under it (created); the caller
  // closes them. nullptr without a registry key or when the registry fails.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);

  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  // A null entry deletes the section; a null value deletes the entry.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // *ppData is allocated with new[]; the caller deletes it with delete[].
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

  // The application's message boxes (AfxMessageBox comes here); the caption is the application name.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  // There are no help files: the request is recorded (skarn::HelpRequests) and nothing is shown.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);
  virtual void OnHelp();

  // Document templates: the application owns those added here.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // Opens the file with the first template; nullptr when there is none or opening fails.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  afx_msg void OnFileNew();

  // The printer the application prints on: the one SelectPrinter chose (DEVNAMES and DEVMODE in
  // global memory, owned by the application), else the default printer.
  void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
  BOOL CreatePrinterDC(CDC& dc);
  // The application's printer blocks (made for the default printer when there are none).
  BOOL GetPrinterDeviceDefaults(struct PRINTDLG* pPrintDlg);
  // ID_FILE_PRINT_SETUP: the print set-up dialog, whose choice becomes the application's printer.
  afx_msg void OnFilePrintSetup();
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

  // Shell open: the main frame answers WM_DDE_INITIATE and carries out WM_DDE_EXECUTE commands
  // through OnDDECommand (acknowledged at once, before the command runs).
  void EnableShellOpen() { m_bShellOpen = TRUE; }
  BOOL IsShellOpenEnabled() const { return m_bShellOpen; }
  // Carries out one DDE command; the default opens the file of [open("path")]. TRUE when handled.
  virtual BOOL OnDDECommand(LPTSTR lpszCommand);

 protected:
  void replaceString(LPCTSTR& field, LPCTSTR value);

  BOOL m_bShellOpen = FALSE;
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The handlers of WinHelp/HtmlHelp record here; tests read what was asked.
namespace skarn {
struct HelpRequest {
  std::string helpFile;
  UINT command;
  DWORD_PTR data;
};
class HelpRequests {
 public:
  static void add(HelpRequest request);
  static std::vector<HelpRequest> take();
};
}  // namespace skarn

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// Runs the application object: InitApplication, InitInstance, then Run (or ExitInstance when
// initialisation failed); the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// Message boxes of the application (captioned with its name), answered as the window layer's are.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Replaces "%1" in string resource nIDS with lpsz1.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
