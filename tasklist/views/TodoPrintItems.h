// The To Do view's print items: the page header ("To Do List for <user>", "<category> Items"), the
// item of one printed record (a group header where the sort order's group changes, the check line
// with its drawn check box, the priority, due date, category and note lines) and its two kinds of
// line.
#pragma once

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CGroupHeader.h"
#include "outside/tuvoui/CPageHeader.h"
#include "outside/tuvoui/CRecFieldPrintItem.h"
#include "outside/tuvoui/CRecHeaderPrintItem.h"
#include "outside/tuvoui/CRecordPrintItem.h"

class CTodoPageHeader : public CPageHeader {
 public:
  CTodoPageHeader(CFont* font1, CFont* font2, const CString& categoryName)
      : CPageHeader(font1, font2), m_strCategory(categoryName) {}
  CString GetTitleText(int flag) override;
  CString GetSubtitleText(int brief) override;

 private:
  CString m_strCategory;
};

// The description line: a check box (ticked when the record is completed) in the 3/16 inch
// before the text. The box is drawn with lines, so it needs no symbol font.
class CTodoCheckItem : public CRecHeaderPrintItem {
 public:
  CTodoCheckItem(CFont* font, CFont* font2) : CRecHeaderPrintItem(font, font2, 0) {}
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  int GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) override;
  void SetCompleted(BOOL completed) { m_bCompleted = completed; }
  BOOL IsCompleted() const { return m_bCompleted; }
  // Where the box was drawn last (empty before).
  const CRect& GetBoxRect() const { return m_rcBox; }

 private:
  BOOL m_bCompleted = FALSE;
  CRect m_rcBox;
};

// A field line, indented by 1/8 inch more than the base's.
class CTodoFieldItem : public CRecFieldPrintItem {
 public:
  CTodoFieldItem(CFont* font, CFont* font2, BOOL spillOver)
      : CRecFieldPrintItem(font, font2, 1, FALSE, spillOver) {}
  int GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) override;
};

class CTodoRecordPrintItem : public CRecordPrintItem {
 public:
  // The values of `record` (and of `previous`, null for the first) are copied: the item does not
  // keep the records.
  CTodoRecordPrintItem(CFont* font, CFont* font2, CFont* groupFont, CTodoRecord* record,
                       CTodoRecord* previous, BOOL printPriority, BOOL printDueDate, BOOL printNotes,
                       int sortOrder, const CString& categories);
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  LONG PrintItem(CDC* pDC, CRect& rect) override;

  LONG MeasureLines(CDC* pDC, CRect& rect);
  LONG PrintLines(CDC* pDC, CRect& rect);

  const CGroupHeader& GroupHeader() const { return m_group; }
  const CTodoCheckItem& CheckLine() const { return m_check; }
  const CTodoFieldItem& PriorityLine() const { return m_priority; }
  const CTodoFieldItem& DueDateLine() const { return m_dueDate; }
  const CTodoFieldItem& CategoryLine() const { return m_category; }
  const CTodoFieldItem& NoteLine() const { return m_note; }
  BOOL StartsGroup() const { return m_bGroupStart; }
  BOOL HasCategory() const { return m_bCategoryPresent; }
  // The lines a record prints, in order, by their labels ("check" for the description line).
  std::vector<CString> LineNames() const;

 private:
  struct Values {
    int priority = 0;
    __int64 due = 0;
    int firstCategory = 0;
  };
  static Values valuesOf(CTodoRecord* record);
  void SetGroupHeader(const Values* previous);
  LONG Lines(CDC* pDC, CRect& rect, bool measure);

  Values m_values;
  CString m_strDescription, m_strNote;
  CGroupHeader m_group;
  CTodoCheckItem m_check;
  CTodoFieldItem m_priority, m_dueDate, m_category, m_note;
  CString m_strCategories;
  BOOL m_bCategoryPresent = TRUE;
  BOOL m_bPrintPriority, m_bPrintDueDate, m_bPrintNotes;
  int m_nSortOrder;
  BOOL m_bGroupStart = FALSE;
};
