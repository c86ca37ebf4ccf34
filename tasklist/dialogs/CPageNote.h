// The Note page of the To Do edit sheet: one text field for the record's note. The page holds the
// text; the sheet writes it. Its character limit follows the user's data format.
#pragma once

#include "outside/tuvoui/CTuvoUIEditCtrl.h"
#include "platform/mfc/MFC.h"

class CTodoRecord;

class CPageNote : public CPropertyPage {
  DECLARE_DYNCREATE(CPageNote)

 public:
  CPageNote();
  CPageNote(CTodoRecord* record, BOOL multiCategory);

  // An empty note for the next new record.
  void ResetForNew();
  // The caret after the note's last character.
  void PlaceCaretAtEnd();
  // The note's limit in characters for a data format (0: 65533, 2: 32767, others 4096).
  static UINT NoteLimit(int dataFormat);

  CString m_strNote;
  CTuvoUIEditCtrl m_editNote;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnNoteChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CTodoRecord* m_pRecord = nullptr;
  BOOL m_bMultiCategory = FALSE;
};
