// Where the keyboard is in a window: the control that has it and, in a text field, the field's
// text, selection and first line shown. Taken before something that may fill the field again or
// take the keyboard away (a dialog over the window, the reload after a synchronisation) and given
// back after it, so that what is typed next goes on where it was. The view that holds the control
// hears of both, and names another of its controls when the record the control showed went or was
// hidden meanwhile: the keys typed next never land in another record.
#pragma once

#include <string>

#include "platform/mfc/MFC.h"

class CKeyboardPlace {
 public:
  CKeyboardPlace() = default;
  // The control of `top` (at any depth) that has the keyboard now; nothing when none has.
  static CKeyboardPlace Take(HWND top);

  // The keyboard back to the control when it can take it (shown and enabled), or to the control its
  // view names instead; when it is gone, the control that has it now keeps it. The field's caret and
  // selection come back when it shows the text it showed. FALSE when no control of `top` takes the
  // keyboard.
  BOOL GiveBack(HWND top) const;

  HWND Control() const { return m_control; }

 private:
  static BOOL Takes(HWND top, HWND control);
  static BOOL IsTextField(HWND control);
  static HWND ViewOf(HWND top, HWND control);
  HWND ControlInstead(HWND top) const;
  void PutCaretBack(HWND control) const;

  HWND m_control = nullptr;
  HWND m_view = nullptr;  // the child of the top window that holds the control
  int m_id = 0;
  BOOL m_field = FALSE;
  std::string m_text;
  DWORD m_start = 0, m_end = 0;
  int m_firstLine = 0;
};
