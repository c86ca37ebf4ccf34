/*
 * Creates modal and modeless dialogs from a template held in memory or found by name in the
 * resource chain. The dialog window is made inside the Win32 call, so a thread-local pointer names
 * the CDialog being created. DialogProc takes that pointer at the first message and subclasses the
 * new window to the object; after that the message map handles everything but WM_INITDIALOG.
 * PendingDialog sets the pointer for one creation and restores the previous value, so a dialog
 * created during another's creation does not lose the outer one.
 */
#include "platform/mfc/CDialog.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
// The dialog being made on this thread, attached at the first message its procedure gets.
thread_local CDialog* t_dialogInit = nullptr;

class PendingDialog {
 public:
  // Saves the outer pending dialog so the destructor restores it on every exit from the creating
  // scope.
  explicit PendingDialog(CDialog* dialog) : m_outer(t_dialogInit) { t_dialogInit = dialog; }
  ~PendingDialog() { t_dialogInit = m_outer; }
  PendingDialog(const PendingDialog&) = delete;
  PendingDialog& operator=(const PendingDialog&) = delete;

 private:
  CDialog* m_outer;
};
}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // Only the object registered for the window destroys it; a window held by another wrapper is
  // left alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::InitModalIndirect(const skarn::res::Dialog* lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(hWnd));
  if (!dialog && t_dialogInit) {
    dialog = t_dialogInit;
    t_dialogInit = nullptr;
    // The pointer is cleared at once, so only the first window to send a message is attached to
    // this dialog.
    dialog->SubclassWindow(hWnd);
  }
  // Everything else reaches the message map through the subclassed window procedure.
  if (message == WM_INITDIALOG) return dialog ? dialog->OnInitDialog() : TRUE;
  // FALSE lets the dialog manager do its default processing.
  return FALSE;
}

const skarn::res::Dialog* CDialog::findTemplate(HINSTANCE& module) const {
  if (m_lpDialogTemplate) {
    // An in-memory template wins over a name, and it uses the current resource module.
    module = AfxGetResourceHandle();
    return m_lpDialogTemplate;
  }
  if (!m_lpszTemplateName) return nullptr;
  module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC found = ::FindResource(module, m_lpszTemplateName, RT_DIALOG);
  if (!found) return nullptr;
  return static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)));
}

// Order: the given parent, then the main window if it is enabled, then the active window.
HWND CDialog::parentForModal() const {
  if (m_pParentWnd && m_pParentWnd->m_hWnd) return m_pParentWnd->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main && main->m_hWnd && ::IsWindowEnabled(main->m_hWnd) ? main->m_hWnd : ::GetActiveWindow();
}

INT_PTR CDialog::DoModal() {
  HINSTANCE module = nullptr;
  const skarn::res::Dialog* dialogTemplate = findTemplate(module);
  if (!dialogTemplate) return -1;
  m_bModal = TRUE;
  m_nModalResult = -1;
  INT_PTR result;
  {
    PendingDialog pending(this);
    result = ::DialogBoxIndirectParam(module, dialogTemplate, parentForModal(), &CDialog::DialogProc, 0);
  }
  // The window is gone; WM_NCDESTROY detached it already unless creation failed half-way.
  if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
  m_bModal = FALSE;
  return result;
}

BOOL CDialog::createModeless(const skarn::res::Dialog* dialogTemplate, HINSTANCE module, CWnd* pParentWnd) {
  if (!dialogTemplate) return FALSE;
  m_pParentWnd = pParentWnd;
  PendingDialog pending(this);
  HWND h = ::CreateDialogIndirectParam(module, dialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                       &CDialog::DialogProc, 0);
  // Success needs DialogProc to have attached this object to the new window; any other window
  // counts as failure.
  return h && m_hWnd == h;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  HINSTANCE module = nullptr;
  const skarn::res::Dialog* dialogTemplate = findTemplate(module);
  return createModeless(dialogTemplate, module, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  // A help ID already set by the constructor is kept.
  if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const skarn::res::Dialog* lpDialogTemplate, CWnd* pParentWnd) {
  return createModeless(lpDialogTemplate, AfxGetResourceHandle(), pParentWnd);
}

void CDialog::EndDialog(int nResult) {
  // The same value is what DialogBoxIndirectParam returns to DoModal.
  m_nModalResult = nResult;
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  // A failed exchange while filling the controls is a program error, reported by UpdateData.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // If the controls' data fail to save, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
  OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
  // The message still goes on to default processing after OnSetFont.
  return Default();
}
