// The system's common dialogs as class-library dialogs: the open/save file dialog, the modeless
// find/replace dialog and the print (set-up) dialog. Each puts a hook into its record so that the
// object is attached to the dialog window at WM_INITDIALOG (OnInitDialog runs, the message map
// sees the dialog's messages); for an Explorer-style file dialog that window is the child dialog
// holding the caller's template (or an empty one), and the file dialog itself is its parent.
#pragma once
#include <memory>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/ui/CommonDialogs.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)

 public:
  explicit CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }
  // OK and Cancel go on to the dialog's own procedure (after the data exchange, for OK).
  void OnOK() override;
  void OnCancel() override;

 protected:
  // At WM_INITDIALOG (from the dialog's hook): attaches this object to the window and runs
  // OnInitDialog; its result.
  UINT_PTR attachAtInit(HWND hWnd);
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // lpszFilter: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  OPENFILENAME m_ofn;

  INT_PTR DoModal() override;
  // The chosen file (while the dialog is open: the one selected now).
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // The files of a multiple selection.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // Explorer style, while open.
  void SetControlText(int nID, LPCTSTR lpsz);
  void HideControl(int nID);
  void SetDefExt(LPCTSTR lpsz);

 protected:
  // Explorer-style notifications.
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  // TRUE rejects the name (the dialog stays open).
  virtual BOOL OnFileNameOK() { return FALSE; }
  // Old-style dialogs: the selection of a list changed.
  virtual void OnLBSelChangedNotify(UINT, UINT, UINT) {}
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL isExplorer() const { return (m_ofn.Flags & OFN_EXPLORER) != 0; }
  HWND fileDialogWindow() const;
  static UINT_PTR CALLBACK FileHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  BOOL m_bOpenFileDialog;
  std::vector<char> m_filter;
  std::vector<char> m_fileName;
  char m_szFileTitle[260]{};
  CString m_strDefExt;
};

class CFindReplaceDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)

 public:
  // Made with new: the object deletes itself when its window goes.
  CFindReplaceDialog();
  BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr,
              DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);

  FINDREPLACE m_fr;

  // The dialog whose FINDMSGSTRING message this is (lParam of the message).
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);
  CString GetFindString() const { return m_szFindWhat; }
  CString GetReplaceString() const { return m_szReplaceWith; }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

 protected:
  void PostNcDestroy() override { delete this; }
  INT_PTR DoModal() override { return -1; }  // modeless only
  static UINT_PTR CALLBACK FindHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  char m_szFindWhat[128]{};
  char m_szReplaceWith[128]{};
};

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);

  PRINTDLG m_pd;

  INT_PTR DoModal() override;
  // The default printer's blocks, without showing anything.
  BOOL GetDefaults();
  // A device context for the chosen printer (the caller deletes it).
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  LPDEVMODE GetDevMode() const;
  int GetCopies() const;
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

 protected:
  CString nameAt(int which) const;
};
