// A caption line over a Date Book area: a day (style bit 0x0100), a week range with its week
// number (0x0200) or a month. The owner sets the date, the week start and the highlight.
#pragma once
#include "agendo/views/DateHeaderCaption.h"
#include "platform/mfc/MFC.h"

constexpr const char* kDateHeaderClass = "DateHeader";

class CDateHeader : public CWnd {
 public:
  // The window class "DateHeader" for dialog templates: its procedure makes the object on a
  // window's first message; the object deletes itself after its window is gone.
  static BOOL RegisterWndClass();
  static LRESULT CALLBACK DateHeaderWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }

  BOOL Create(CWnd* parent, const RECT& rect, DWORD captionStyle, UINT id);
  void SetDate(const CTimeTz& date);
  void SetWeekStart(const COleDateTime& first);
  // Red caption.
  void SetHighlight(BOOL on);
  // The caption as it is painted into `width` pixels.
  CString GetCaption(HDC dc, int width) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  static WNDPROC s_super;  // stays empty
  BOOL m_autoDelete = FALSE;
  DWORD m_style = 0;
  CTimeTz m_date;
  COleDateTime m_weekStart;
  BOOL m_highlight = FALSE;
  CFont m_font;
};
