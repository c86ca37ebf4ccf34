#include "deskapp/CKeyboardPlace.h"

#include <vector>

#include "sharekit/HostMessages.h"

namespace {

std::string TextOf(HWND control) {
  std::vector<char> text(static_cast<size_t>(::GetWindowTextLength(control)) + 1);
  ::GetWindowText(control, text.data(), static_cast<int>(text.size()));
  return text.data();
}

}  // namespace

CKeyboardPlace CKeyboardPlace::Take(HWND top) {
  CKeyboardPlace place;
  HWND focus = ::GetFocus();
  if (!focus || !::IsChild(top, focus)) return place;
  place.m_control = focus;
  place.m_id = ::GetDlgCtrlID(focus);
  place.m_field = IsTextField(focus);
  place.m_view = ViewOf(top, focus);
  if (place.m_view)
    ::SendMessage(place.m_view, WM_MODULE_KEYBOARD_PLACE, KEYBOARD_PLACE_TAKEN,
                  reinterpret_cast<LPARAM>(focus));
  if (!place.m_field) return place;
  place.m_text = TextOf(focus);
  ::SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&place.m_start),
                reinterpret_cast<LPARAM>(&place.m_end));
  place.m_firstLine = static_cast<int>(::SendMessage(focus, EM_GETFIRSTVISIBLELINE, 0, 0));
  return place;
}

BOOL CKeyboardPlace::GiveBack(HWND top) const {
  if (HWND instead = ControlInstead(top)) {
    if (::GetFocus() != instead) ::SetFocus(instead);
    return TRUE;
  }
  HWND control = Takes(top, m_control) ? m_control : ::GetFocus();
  if (!Takes(top, control)) return FALSE;
  if (::GetFocus() != control) ::SetFocus(control);
  PutCaretBack(control);
  return TRUE;
}

// The control the view names when the record its control showed is no longer there to type into.
HWND CKeyboardPlace::ControlInstead(HWND top) const {
  if (!m_view || !::IsWindow(m_view) || ::GetParent(m_view) != top) return nullptr;
  HWND instead = reinterpret_cast<HWND>(::SendMessage(m_view, WM_MODULE_KEYBOARD_PLACE, KEYBOARD_PLACE_BACK,
                                                      reinterpret_cast<LPARAM>(m_control)));
  return Takes(top, instead) ? instead : nullptr;
}

HWND CKeyboardPlace::ViewOf(HWND top, HWND control) {
  while (control && ::GetParent(control) != top) control = ::GetParent(control);
  return control;
}

BOOL CKeyboardPlace::Takes(HWND top, HWND control) {
  return control && ::IsWindow(control) && ::IsChild(top, control) && ::IsWindowVisible(control) &&
         ::IsWindowEnabled(control);
}

BOOL CKeyboardPlace::IsTextField(HWND control) {
  char kind[16] = {};
  ::GetClassName(control, kind, sizeof kind);
  return _stricmp(kind, "Edit") == 0;
}

// A field filled again (by a module that shows its record afresh, or made again in the old one's
// place with the same id) puts its caret at the start; the text typed next belongs where it was.
void CKeyboardPlace::PutCaretBack(HWND control) const {
  if (!m_field || !IsTextField(control) || ::GetDlgCtrlID(control) != m_id || TextOf(control) != m_text)
    return;
  ::SendMessage(control, EM_SETSEL, m_start, m_end);
  const int shown = static_cast<int>(::SendMessage(control, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (shown != m_firstLine) ::SendMessage(control, EM_LINESCROLL, 0, m_firstLine - shown);
}
