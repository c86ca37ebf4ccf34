// An up-down control that tells its parent of each step by a posted WM_DATESPIN_DELTA (wParam the
// control's id, lParam the step) instead of the usual notification; the step is then applied.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT WM_DATESPIN_DELTA = 0x1D80;

class CDateSpinButton : public CSpinButtonCtrl {
 protected:
  afx_msg void OnDeltaPos(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
