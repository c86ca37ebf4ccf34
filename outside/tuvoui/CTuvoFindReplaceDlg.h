// The library's find dialog: the class library's find/replace dialog that can show a message of
// its owner's. The owner sets the text (SetErrorText) and posts WM_COMMAND ID_FIND_SHOW_ERROR
// (999) to the dialog, which shows it over itself and puts the focus back in the find text.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT ID_FIND_SHOW_ERROR = 999;

class CTuvoFindReplaceDlg : public CFindReplaceDialog {
  DECLARE_DYNAMIC(CTuvoFindReplaceDlg)

 public:
  void SetErrorText(LPCTSTR text) { m_strError = text ? text : ""; }
  const CString& GetErrorText() const { return m_strError; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strError;
};
