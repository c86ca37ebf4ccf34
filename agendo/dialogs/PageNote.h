// The Note page of the event sheet: one text field for the event's note. The note the page holds
// is the event's (mode 1) or empty (a new event) until the user edits it; the sheet reads it
// after OK.
#pragma once

#include "outside/tuvoui/CTuvoUIEditCtrl.h"
#include "platform/mfc/MFC.h"

class CDateEvent;

class PageNote : public CPropertyPage {
  DECLARE_DYNCREATE(PageNote)

 public:
  PageNote();
  PageNote(CDateEvent* event, int mode);

  // TRUE when the note differs from the event's (an unopened page holds the constructor's note).
  bool IsModified() const;
  void PlaceCaretAtEnd();
  const CString& GetNote() const { return m_strNote; }

  CString m_strNote;
  CTuvoUIEditCtrl m_editNote;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnNoteChanged();
  DECLARE_MESSAGE_MAP()

 private:
  // The current user's id from the desktop; 0 (the default user's data format) when the host
  // cannot tell.
  static DWORD currentUserId();

  CDateEvent* m_pEvent = nullptr;
};
