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
  // (0 for a new one), `typed` when the editor held what its record did not yet.
  void Taken(bool inEditor, DWORD record, bool typed);
  // The editor's new record was written as `record`: it stays the record the keyboard was in.
  void Written(DWORD record);
  // After the file was read again, the record the keyboard was in is `to`: a record changed on the
  // handheld as well is kept twice, and the person's copy has a new id. 0 when no record holds
  // what the editor wrote into it any more: when that was the person's typing, the keys typed
  // next would land in a record that no longer holds it.
  void Followed(DWORD from, DWORD to);
  // The desktop gives the keyboard back: true when it was in the editor, which now shows another
  // record than `shown`.
  bool MovedAway(DWORD shown);

 private:
  bool m_inEditor = false;
  bool m_typed = false;
  bool m_lost = false;  // no record holds what the person typed
  DWORD m_record = 0;
};
