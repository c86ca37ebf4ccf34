/*
 * Records whether the editor had the keyboard when the desktop took it, and for which record, then
 * tracks that record through saves and reloads.
 */
#include "addressmemo/EditorKeyboard.h"

#include <utility>

UINT EditorKeyboard::ChildIdOf(HWND view, HWND control) {
  for (HWND window = control; window && window != view; window = ::GetParent(window))
    if (::GetParent(window) == view) return static_cast<UINT>(::GetDlgCtrlID(window));
  return 0;
}

void EditorKeyboard::Taken(bool inEditor, DWORD record, bool typed) {
  m_inEditor = inEditor;
  m_typed = typed;
  m_lost = false;
  m_record = record;
}

void EditorKeyboard::Followed(DWORD from, DWORD to) {
  if (!m_inEditor || m_record != from) return;
  if (to)
    m_record = to;
  else
    m_lost = m_typed;
}

void EditorKeyboard::Written(DWORD record) {
  if (m_inEditor && m_record == 0) m_record = record;
}

bool EditorKeyboard::MovedAway(DWORD shown) {
  // m_inEditor is cleared on each call, so a second give-back without a new Taken answers false.
  return std::exchange(m_inEditor, false) && (std::exchange(m_lost, false) || shown != m_record);
}
