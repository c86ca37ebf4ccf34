// The dialog base of the desktop's dialogs: a CDialog made from a template, remembering the two
// flags its callers pass (1 and 0 throughout the desktop).
#pragma once

#include "platform/mfc/MFC.h"

class CBaseDialog : public CDialog {
  DECLARE_DYNAMIC(CBaseDialog)

 public:
  CBaseDialog(UINT nIDTemplate, CWnd* pParentWnd, int nFlags = 1, int nExtra = 0);
  ~CBaseDialog() override;

  int GetFlags() const { return m_nFlags; }
  int GetExtra() const { return m_nExtra; }

 private:
  int m_nFlags;
  int m_nExtra;
};
