// The library's property sheet: the class library's sheet in the library's font, centred on its
// parent. Constructed with the caption, the parent, the page selected first, whether the Apply
// button is left out (it is by default) and whether there is a Help button.
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CTuvoPropertySheet)

 public:
  CTuvoPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0,
                     BOOL bNoApply = TRUE, BOOL bHelp = FALSE);
  CTuvoPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0, BOOL bNoApply = TRUE,
                     BOOL bHelp = FALSE);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The key goes to a combo box (or the edit of one) whose list is open: Enter and Escape are the
  // list's, not the sheet's.
  static BOOL IsKeyForOpenList(const MSG* pMsg);
  // The key was typed in the sheet or one of its pages, not in a dialog or message box the sheet
  // owns (whose messages pass the sheet on their way up to the main window).
  BOOL IsKeyForSheet(const MSG* pMsg) const;

 private:
  void setButtons(BOOL bNoApply, BOOL bHelp);
};
