// Dialogs from templates. DoModal runs the window layer's modal loop (so the tests' scripted
// responder answers it) with the dialog's messages going through its message map; Create makes a
// modeless dialog. Templates are found through the resource chain.
#pragma once
#include "platform/mfc/CWnd.h"
#include "platform/mfc/DataExchange.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // A template held in memory instead of a resource.
  BOOL InitModalIndirect(const skarn::res::Dialog* lpDialogTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const skarn::res::Dialog* lpDialogTemplate, CWnd* pParentWnd = nullptr);

  virtual INT_PTR DoModal();
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnSetFont(CFont*) {}

  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* control) {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
  }
  void SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
  void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
  BOOL IsModal() const { return m_bModal; }

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The framework's dialog procedure: attaches the dialog being made and runs OnInitDialog.
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  const skarn::res::Dialog* findTemplate(HINSTANCE& module) const;
  HWND parentForModal() const;
  BOOL createModeless(const skarn::res::Dialog* dialogTemplate, HINSTANCE module, CWnd* pParentWnd);

  friend class CPropertySheet;
  const skarn::res::Dialog* m_lpDialogTemplate = nullptr;
  BOOL m_bModal = FALSE;
  int m_nModalResult = -1;

  afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
