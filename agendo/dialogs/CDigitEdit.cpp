/*
 * Passes Backspace and ASCII characters found in m_strAccepted on to the edit; every other
 * character only beeps.
 */
#include "agendo/dialogs/CDigitEdit.h"

BEGIN_MESSAGE_MAP(CDigitEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CDigitEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_BACK || (nChar < 0x80 && m_strAccepted.Find(static_cast<TCHAR>(nChar)) >= 0)) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  ::MessageBeep(0x0FFFFFFF);
}
