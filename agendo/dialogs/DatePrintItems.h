// The Date Book's print items: the page header and footer, the item of one printed entry (a date
// group header when the day changes, the time and description line, the note) and its time line,
// which marks untimed events with a diamond.
#pragma once
#include "agendo/dialogs/DatePrintJob.h"
#include "outside/tuvoui/CGroupHeader.h"
#include "outside/tuvoui/CPageFooter.h"
#include "outside/tuvoui/CPageHeader.h"
#include "outside/tuvoui/CRecFieldPrintItem.h"
#include "outside/tuvoui/CRecHeaderPrintItem.h"
#include "outside/tuvoui/CRecordPrintItem.h"
#include "outside/tuvoutility/CIntlTime.h"

class CDatePageHeader : public CPageHeader {
 public:
  CDatePageHeader(CFont* font1, CFont* font2, int monthMode, int addendum, int month, int year);
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  CString GetTitleText(int flag) override;
  CString GetSubtitleText(int brief) override;

 private:
  int m_monthMode;
  int m_addendum;
  CIntlTime m_monthStart;
};

// The base footer; on month pages also the user's name at the bottom centre.
class CDatePageFooter : public CPageFooter {
 public:
  CDatePageFooter(int monthMode, CFont* font, const CIntlTime& printTime, int page, const CString& text)
      : CPageFooter(font, printTime, page, text), m_monthMode(monthMode) {}
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;

 private:
  int m_monthMode;
};

// The time and description line: label column 0 to 17/16 inch, text from 9/8 inch.
class CDateHeaderItem : public CRecHeaderPrintItem {
 public:
  CDateHeaderItem(CFont* font, CFont* font2) : CRecHeaderPrintItem(font, font2, 1) {}
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  int GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) override;
  void SetUntimed(BOOL untimed) { m_untimed = untimed; }

 private:
  BOOL m_untimed = FALSE;
};

class CDateRecordPrintItem : public CRecordPrintItem {
 public:
  CDateRecordPrintItem(CFont* font, CFont* font2, CFont* groupFont, const DatePrintEntry& entry,
                       const DatePrintEntry* previous, int printNotes);
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  LONG PrintItem(CDC* pDC, CRect& rect) override;

  const CGroupHeader& GroupHeader() const { return m_group; }
  const CDateHeaderItem& HeaderItem() const { return m_header; }
  const CRecFieldPrintItem& NoteItem() const { return m_note; }
  BOOL StartsGroup() const { return m_groupStart; }
  BOOL PrintsNotes() const { return m_printNotes; }

  // The time label of a timed entry: "9:00a - 10:30a:" in a 12-hour locale, "14:00 - 15:30:" in a
  // 24-hour one.
  static CString TimeLabel(__int64 start, __int64 end);

 private:
  void SetGroupHeader(const DatePrintEntry* previous);
  void SetHeaderItem();
  void SetNoteItem();
  LONG Lines(CDC* pDC, CRect& rect, bool measure);

  DatePrintEntry m_entry;
  CGroupHeader m_group;
  CDateHeaderItem m_header;
  CRecFieldPrintItem m_note;
  BOOL m_printNotes;
  BOOL m_groupStart = FALSE;
};
