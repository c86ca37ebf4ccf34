// The field list of the import and export dialogs: an owner-drawn list whose rows are the fields
// of an import engine (item data an ImportFlds*, or null for an empty filler row). Each row has a
// check-box cell (x 0-17: ticked when the field is transferred) and a label cell. Pressing the
// check box flips the field's skip flag (the flip stays only when the button is released over the
// same box); dragging a label onto another row exchanges the two rows. The list keeps a linked data
// list's top row level with its own.
#pragma once

#include "platform/mfc/MFC.h"
#include "xferkit/ImportMaps.h"

class CFieldList : public CListBox {
 public:
  // Width of the check-box cell; the label cell starts here.
  static constexpr int kCheckColumnWidth = 18;
  // The check-box images (bitmap 312: unticked, ticked) are this wide and high.
  static constexpr int kCheckImageWidth = 16;

  CFieldList();
  ~CFieldList() override = default;

  // The visible row holding the point (client coordinates), or -1.
  int CalcItemIndexFromPoint(CPoint point) const;
  // -1 left of the list, 0 in the check-box cell, 1 in the label cell.
  int CalcColumnFromPoint(CPoint point) const;
  // The field of the row under the point (null for none or a filler row), with its row, column
  // and rectangle.
  ImportFlds* GetItemDataFromPoint(CPoint point, int& row, int& column, CRect& rect) const;
  void CalcColumnWidths();
  void AlignDataList();
  void SetDataList(CListBox* list) { m_dataList = list; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The list is never sorted: every pair of rows compares equal.
  int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  ImportFlds* fieldAt(int row) const;
  void redrawRow(int row);
  void exchangeRows(int a, int b);
  void drawCheckBox(HDC dc, const RECT& cell, bool ticked);

  CListBox* m_dataList = nullptr;
  int m_labelWidth = 0;
  int m_pressedRow = -1;
  int m_pressedColumn = 0;
  int m_savedFlag = 0;
  CImageList m_checkImages;
  HCURSOR m_checkCursor = nullptr;
  HCURSOR m_labelCursor = nullptr;
  BOOL m_buttonDown = FALSE;
  BOOL m_labelDrag = FALSE;
  CString m_draggedLabel;
};

// The data list of the import dialog: one row per column of the record shown, drawn as plain text.
class CDataList : public CListBox {
 public:
  void SetFieldList(CListBox* list) { m_fieldList = list; }
  void AlignFieldList();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  CListBox* m_fieldList = nullptr;
};
