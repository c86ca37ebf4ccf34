// Property sheets: a modal dialog holding pages (child dialogs) of which one shows at a time,
// chosen with the tab strip (AFX_IDC_TAB_CONTROL) or SetActivePage. A page's window is made the
// first time the page is shown; OK and Apply reach (OnApply) only the pages that were made, after
// the shown page agreed to leave (OnKillActive). Switching pages asks the page being left
// (OnKillActive) and then tells the new one (OnSetActive).
//
// Buttons, in a row below the tab strip: OK (IDOK), Cancel (IDCANCEL), Apply (ID_APPLY_NOW) unless
// m_psh.dwFlags has PSH_NOAPPLYNOW, and Help (IDHELP) when m_psh.dwFlags has PSH_HASHELP or a page's
// m_psp.dwFlags has PSP_HASHELP. They are ordinary child windows: a derived sheet may move, hide or
// relabel them from OnInitDialog. Help sends ID_HELP to the shown page's command map, else to the
// sheet's, else to the application's.
//
// The sheet's window is attached from its first message, so a derived sheet's WM_CREATE handler
// (ON_WM_CREATE) runs before any page exists (it may resize the sheet and add controls);
// OnInitDialog then lays the pages into the tab strip and shows the start page.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CommonCtrls.h"

constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5, PSBTN_HELP = 6;

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSP_HASHELP = 0x00000020;

// The sheet's and the pages' creation records; the framework reads dwFlags only.
struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = 0;
};
struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = 0;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset() {}
  virtual BOOL OnQueryCancel() { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  // The page's caption: its caption string, else its template's.
  CString GetCaption() const;

  CPropertySheet* m_pSheet = nullptr;
  PROPSHEETPAGE m_psp;

 protected:
  friend class CPropertySheet;
  BOOL createIn(CPropertySheet* sheet, const RECT& area);
  UINT m_nIDCaption;
  BOOL m_bFirstSetActive = TRUE;
  BOOL m_bModified = FALSE;
  std::optional<skarn::res::Dialog> m_childTemplate;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const { return m_pages.at(static_cast<size_t>(nPage)); }
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  int GetPageIndex(CPropertyPage* pPage) const;
  // FALSE when the shown page refuses to be left or the new page refuses to show.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCTSTR lpszText);
  BOOL PressButton(int nButton);
  void EndDialog(int nEndID);
  // Changes made so far cannot be undone: the Cancel button reads "Close" (it still ends the
  // sheet with IDCANCEL). Before the sheet opens, it takes effect when it opens.
  void CancelToClose();

  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  // Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the previous.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CWnd* m_pParentWnd;
  PROPSHEETHEADER m_psh;

 protected:
  static INT_PTR CALLBACK SheetProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL applyAll();
  // Shows page nPage; asks the shown page to leave first when askCurrent.
  BOOL showPage(int nPage, bool askCurrent);
  void layOut();
  bool hasHelp() const;
  // The template items of the tab strip and the button row below it.
  void buildItems(short pageWidth, short pageHeight);
  afx_msg void OnTabSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnOK();
  afx_msg void OnCancel();
  afx_msg void OnApplyNow();
  afx_msg void OnHelpButton();
  DECLARE_MESSAGE_MAP()

  CString m_strCaption;
  std::vector<CPropertyPage*> m_pages;
  int m_nActive;
  CRect m_pageArea;
  std::vector<skarn::res::DialogItem> m_items;
  bool m_cancelToClose = false;
  std::optional<skarn::res::Dialog> m_template;
};
