// Property sheets: a modal dialog holding pages (child dialogs) of which one shows at a time.
// A page's window is made the first time the page is shown; OK and Apply reach (OnApply) only the
// pages that were made, after the shown page agreed to leave (OnKillActive). Switching pages asks
// the page being left (OnKillActive) and then tells the new one (OnSetActive).
//
// The sheet has no tab strip yet (the window layer has no tab control); pages are switched with
// SetActivePage.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CommonCtrls.h"

constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int PSBTN_OK = 1, PSBTN_CANCEL = 2, PSBTN_APPLYNOW = 3;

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

  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();

  CWnd* m_pParentWnd;

 protected:
  static INT_PTR CALLBACK SheetProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL applyAll();
  // Shows page nPage; asks the shown page to leave first when askCurrent.
  BOOL showPage(int nPage, bool askCurrent);
  void layOut();
  afx_msg void OnTabSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnOK();
  afx_msg void OnCancel();
  afx_msg void OnApplyNow();
  DECLARE_MESSAGE_MAP()

  CString m_strCaption;
  std::vector<CPropertyPage*> m_pages;
  int m_nActive;
  CRect m_pageArea;
  std::vector<skarn::res::DialogItem> m_buttons;
  std::optional<skarn::res::Dialog> m_template;
};
