/*
 * Passes the left and right arrow keys to the parent as posted messages; every other key goes to
 * CBitmapButton.
 */
#include "xferkit/CArrowButton.h"

IMPLEMENT_DYNAMIC(CArrowButton, CBitmapButton)

BEGIN_MESSAGE_MAP(CArrowButton, CBitmapButton)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

UINT CArrowButton::OnGetDlgCode() {
  // Without DLGC_WANTARROWS the dialog would use the arrows to move focus and OnKeyDown would
  // never see them.
  return DLGC_WANTARROWS;
}

void CArrowButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* parent = GetParent();
  if (parent && nChar == VK_RIGHT) {
    parent->PostMessage(WM_ARROW_RIGHT);
  } else if (parent && nChar == VK_LEFT) {
    parent->PostMessage(WM_ARROW_LEFT);
  } else {
    CBitmapButton::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}
