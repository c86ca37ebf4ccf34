// Where a module view's keyboard goes back to after the desktop took it away (a dialog over the
// window, the reload after a synchronisation, a privacy change). When a control of the editor had
// it and the editor no longer shows that record (it went, or is hidden or masked now), the keyboard
// goes to the list, so what is typed next lands in no other record.
#pragma once

#include "platform/mfc/MFC.h"

class EditorKeyboard {
 public:
  // The id of the child of `view` that holds `control` (itself or one of its own children, as a
  // combo box's edit), 0 when it is none of the view's.
  static UINT ChildIdOf(HWND view, HWND control);

  // The desktop took the keyboard; `inEditor` when the editor's control had it, showing `record`
  // (0 for a new one).
  void Taken(bool inEditor, DWORD record);
  // The editor's new record was written as `record`: it stays the record the keyboard was in.
  void Written(DWORD record);
  // The desktop gives the keyboard back: true when it was in the editor, which now shows another
  // record than `shown`.
  bool MovedAway(DWORD shown);

 private:
  bool m_inEditor = false;
  DWORD m_record = 0;
};
