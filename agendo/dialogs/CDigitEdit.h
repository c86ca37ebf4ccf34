// An edit that takes digits and Backspace only; any other character is dropped with a beep.
#pragma once

#include "platform/mfc/MFC.h"

class CDigitEdit : public CEdit {
 public:
  CString m_strAccepted = "0123456789";

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
