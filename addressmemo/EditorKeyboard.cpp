#include "addressmemo/EditorKeyboard.h"

#include <utility>

UINT EditorKeyboard::ChildIdOf(HWND view, HWND control) {
  for (HWND window = control; window && window != view; window = ::GetParent(window))
    if (::GetParent(window) == view) return static_cast<UINT>(::GetDlgCtrlID(window));
  return 0;
}

void EditorKeyboard::Taken(bool inEditor, DWORD record) {
  m_inEditor = inEditor;
  m_record = record;
}

void EditorKeyboard::Written(DWORD record) {
  if (m_inEditor && m_record == 0) m_record = record;
}

bool EditorKeyboard::MovedAway(DWORD shown) {
  return std::exchange(m_inEditor, false) && shown != m_record;
}
