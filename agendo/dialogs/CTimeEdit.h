// The edit in which the user types or steps a time of day. It keeps the time as hour and minute
// (both -1 while no time is shown), filters the keys it accepts, reads the text after every
// character and shows the time in the locale's form on request. Owners read m_nHour/m_nMinute.
// CSpinTimeEdit shows two-digit hours and steps the segment under the caret.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"

// Sent to the parent on every key-down: wParam the edit's id, lParam -1 (Up, Page Up), +1 (Down,
// Page Down) or 0.
constexpr UINT WM_TIMEEDIT_STEP = 0x1D80;
constexpr UINT IDS_TIME_NONE = 6645;

class CTimeEdit : public CTuvoEdit {
  DECLARE_DYNAMIC(CTimeEdit)

 public:
  explicit CTimeEdit(int pivotHour);

  void SetTime(int hour, int minute, int redisplay);
  virtual int ShowTime();
  void SetNoTime();
  void ParseText(int unused = 0);
  void Paste() override;

  CString m_strAllowed;
  CString m_strSeparator;
  int m_nMinute = -1;
  int m_nHour = -1;
  int m_nPivotHour = 8;
  int m_bValid = 0;
  int m_bAM = 0;
  int m_bPM = 0;
  int m_bSeparatorTyped = 0;
  int m_b24Hour = 0;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 protected:
  // The separator the field writes: the locale's (":" when it has none).
  CString separator() const { return m_strSeparator.IsEmpty() ? CString(":") : m_strSeparator; }
  // Where the first separator of a text is, ":" or the locale's own (-1 when none), and how long it is.
  int findSeparator(const CString& text, int* length = nullptr) const;

 private:
  // A text as the field reads it: rewritten with the separator where the keys put one, the hour and
  // the minute before rounding, and the half of the day it names.
  struct Reading {
    CString shown;
    int hour = 0, minute = 0;
    bool splitByField = false;  // the separator was put after the first of three digits
    bool am = false, pm = false;
  };
  Reading read(const CString& text, bool ownSplit) const;
  CString shownText(const CString& upper, bool ownSplit, bool* splitByField) const;
  bool tensOfMinutesAboveFive(const CString& upper) const;
  bool showsTwentyFourHourTime() const;
  bool spaceIsTyped() const;
  void stepUp();
  void stepDown();
  void setDesignator(bool pm);
  void typeAllowed(UINT nChar, UINT nRepCnt, UINT nFlags);
  bool refusesDigit(UINT nChar) const;
  bool beginsNoMinutes(UINT nChar, int start, int end) const;
  void typeOverPart(UINT nChar, int start, int end);
  void readDesignators(const Reading& reading);
  void normalise();
  void rewrite(const CString& text);

  // An A or P key pressed since the text was last replaced as a whole: it holds even when the
  // text shows no designator yet.
  bool m_bDesignatorKeyed = false;
  // What was typed, one run, over a part of the time (a segment selected with a click); -1 as
  // start while no such run goes on.
  CString m_typedOver;
  int m_typedOverStart = -1;
  // The text shows a separator the field put after the first of three digits ("145" as "1:45" on a
  // 12-hour clock): a fourth digit makes the digits a 24-hour time ("1450" is 14:50).
  bool m_bOwnSplit = false;
  // The half of the day the text names with a designator ("AM", "PM" or the locale's, any case).
  bool m_bTextAM = false, m_bTextPM = false;
};

class CSpinTimeEdit : public CTimeEdit {
  DECLARE_DYNAMIC(CSpinTimeEdit)

 public:
  explicit CSpinTimeEdit(int pivotHour) : CTimeEdit(pivotHour) {}

  int ShowTime() override;
  // -1 steps up, +1 steps down the segment under the caret.
  virtual void Spin(int delta);

 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()

 private:
  int separatorPos() const;
  void selectDesignator();
};
