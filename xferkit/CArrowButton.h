// The record-scan buttons of the import dialog: the left and right arrow keys on either button post
// WM_ARROW_LEFT / WM_ARROW_RIGHT to the parent, which steps the record back or on.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT WM_ARROW_RIGHT = 7478;  // 0x1D36: next record
constexpr UINT WM_ARROW_LEFT = 7479;   // 0x1D37: previous record

class CArrowButton : public CBitmapButton {
  DECLARE_DYNAMIC(CArrowButton)

 public:
  CArrowButton() = default;

 protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
