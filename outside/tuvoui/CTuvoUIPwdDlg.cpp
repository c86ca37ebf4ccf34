/*
 * Runs the password dialog from the IDD_TUVOUI_PASSWORD template in the tuvoui resource module.
 * OnInitDialog fills in the prompt for the kind and the name, sets the title for the new-password
 * kinds, and limits and masks the edit. OnOK copies the entry into the caller's buffer, cut by
 * cutLength to TUVO_PASSWORD_MAX bytes and terminated.
 */
#include "outside/tuvoui/CTuvoUIPwdDlg.h"

#include <algorithm>
#include <cstring>

#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "platform/base/ResourceTemplates.h"

namespace {

// Null when the module has no such dialog resource.
const skarn::res::Dialog* passwordTemplate() {
  HINSTANCE module = skarn::tuvoui::resourceModule();
  HRSRC found = ::FindResource(module, MAKEINTRESOURCE(IDD_TUVOUI_PASSWORD), RT_DIALOG);
  return found ? static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)))
               : nullptr;
}

// The length of `text` cut to at most `limit` bytes without splitting a UTF-8 character.
int cutLength(const CString& text, int limit) {
  // Steps back over continuation bytes (10xxxxxx) so the cut falls before a lead byte. Example:
  // with limit 32 and a two-byte character at indexes 31 and 32, text[32] is a continuation byte,
  // so 31 bytes are kept. Text that fits keeps its whole length.
  int length = std::min(text.GetLength(), limit);
  while (length > 0 && length < text.GetLength() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

}  // namespace

CTuvoUIPwdDlg::CTuvoUIPwdDlg(LPSTR buffer, LPCTSTR text, int kind, CWnd* parent, BOOL mask)
    : m_buffer(buffer), m_strText(text ? text : ""), m_nKind(kind), m_bMask(mask) {
  InitModalIndirect(passwordTemplate(), parent);
}

CString CTuvoUIPwdDlg::PromptText(int kind, const CString& text) {
  const char* format = "Enter the password for %s:";
  switch (kind) {
    case ePwdPromptPrivateRecord:
      format = "This record is private. Enter the password for %s to open it:";
      break;
    case ePwdPromptMaskedRecords:
      format = "Private records are masked. Enter the password for %s to use them:";
      break;
    case ePwdPromptNew:
      format = "Enter a new password for %s (leave it empty for no password):";
      break;
    case ePwdPromptConfirm:
      format = "Enter the new password for %s again to confirm it:";
      break;
    default:
      break;
  }
  CString prompt;
  prompt.Format(format, text.GetString());
  return prompt;
}

BOOL CTuvoUIPwdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TUVOUI_PROMPT, PromptText(m_nKind, m_strText));
  if (m_nKind == ePwdPromptNew) SetWindowText("New Password");
  if (m_nKind == ePwdPromptConfirm) SetWindowText("Confirm Password");
  CWnd* edit = GetDlgItem(IDC_TUVOUI_PASSWORD);
  if (edit) {
    // The edit counts characters, not bytes, so it takes up to 128 characters (four bytes each at
    // most); OnOK makes the byte cut.
    edit->SendMessage(EM_LIMITTEXT, TUVO_PASSWORD_MAX * 4);
    if (m_bMask) edit->SendMessage(EM_SETPASSWORDCHAR, '*');
    GotoDlgCtrl(edit);
  }
  // FALSE because GotoDlgCtrl has already placed the focus.
  return FALSE;
}

void CTuvoUIPwdDlg::OnOK() {
  CString entered;
  GetDlgItemText(IDC_TUVOUI_PASSWORD, entered);
  if (m_buffer) {
    int length = cutLength(entered, TUVO_PASSWORD_MAX);
    std::memcpy(m_buffer, entered.GetString(), static_cast<size_t>(length));
    m_buffer[length] = '\0';
  }
  CDialog::OnOK();
}
