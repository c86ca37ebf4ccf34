// The Date Book's modeless find dialog: the find dialog with a lower panel that shows the event
// found last (its time and date, description and note). The panel shows after "More >>>". The
// view creates it with new (it deletes itself when closed) and fills the panel after each search.
#pragma once

#include "outside/tuvoui/CTuvoFindReplaceDlg.h"

class CDateFindDlg : public CTuvoFindReplaceDlg {
 public:
  explicit CDateFindDlg(HINSTANCE resourceInstance);

  void SetDescriptionText(LPCTSTR text);
  void SetNoteText(LPCTSTR text);
  // start -1 and end -1: nothing; start -1 alone: an untimed event on the end's day.
  void SetEventText(__int64 start, __int64 end);

  CRect m_rectFull;
  CRect m_rectCollapsed;
  int m_bExpanded = 0;
  CStatic m_staticEvent;
  CButton m_buttonMore;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnMore();
  DECLARE_MESSAGE_MAP()

 private:
  void resizeTo(const CRect& rect);
};
