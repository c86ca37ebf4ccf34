// The export file dialog: a save-file dialog over a filter, with the range of records to export.
//
// Ranges: 1 all records, 2 the selected records, 4 the one record the caller names (a single
// event). `ranges` is what the dialog offers (1 all only, 3 all or the selection, 4 the one
// record, no choice shown) and `range` the range it starts with. GetRange reports the chosen one.
#pragma once

#include "platform/mfc/MFC.h"

class CExpFileDlg : public CFileDialog {
 public:
  enum { eRangeAll = 1, eRangeSelected = 2, eRangeOne = 4 };

  // A default extension and a filter from the resource chain (the one-event export).
  CExpFileDlg(LPCTSTR defaultExtension, UINT filterId, CWnd* parent, int ranges, int range);
  // A title from the resource chain and a filter.
  CExpFileDlg(UINT titleId, LPCTSTR filter, CWnd* parent, int ranges, int range);

  int GetRange() const { return m_nRange; }
  int GetFilterIndex() const { return int(m_ofn.nFilterIndex); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void useTemplate();

  int m_nRanges;
  int m_nRange;
  int m_nRadio = 0;  // 0 all, 1 selected
  CString m_strTitle;
};
