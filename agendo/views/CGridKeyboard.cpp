/*
 * Turns the grid's key presses into host commands, and turns typed characters into the text of a
 * new event. That text is either one character assembled from key bytes or a whole input-method
 * result. OnImeComposition keeps the result, and its bytes then arrive through OnChar, which
 * counts them and passes the whole text on once the last one arrives. Outside a pending result,
 * each byte goes to m_typedBytes until a full character forms.
 */
#include "agendo/views/CGridKeyboard.h"

#include <cctype>
#include <string>

#include "agendo/data/CDateEvent.h"
#include "agendo/views/CDayColumn.h"
#include "agendo/views/CEventGrid.h"
#include "platform/ui/Imm.h"
#include "platform/ui/InputMethod.h"

namespace {

const char* const kIdeographicSpace = "\xE3\x80\x80";

// A typed character that starts an event: letters and digits of any script and ASCII
// punctuation; blanks, controls and the ideographic space do not.
bool startsEvent(const std::string& ch) {
  if (ch.empty()) return false;
  const auto first = static_cast<unsigned char>(ch[0]);
  // ASCII starts an event only when alphanumeric or punctuation, so space and controls go to the
  // default procedure. A lead byte of 0x80 or more is a multi-byte character, which starts one
  // unless it is kIdeographicSpace.
  if (first < 0x80) return std::isalnum(first) || std::ispunct(first);
  return ch != kIdeographicSpace;
}

}  // namespace

void CGridKeyboard::OnKeyDown(UINT key) {
  // Read once; only C, X and V use it.
  const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_SHIFT) < 0)
        m_host.SelectPrevEvent();
      else
        m_host.SelectNextEvent();
      break;
    case VK_RETURN:
      if (m_host.GetSelected()) m_host.EditSelectedEvent(-1);
      break;
    case VK_ESCAPE:
      m_host.CloseEdit(TRUE);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      m_host.ScrollPage(key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      stepDay(key);
      break;
    case VK_UP:
    case VK_DOWN:
      selectNeighbour(key);
      break;
    case VK_DELETE:
      // The selection is cleared only when the host reports the delete went ahead.
      if (CDateEvent* selected = m_host.GetSelected(); selected && m_host.DeleteEvent(selected, TRUE))
        m_host.SelectEvent(nullptr, kSelectRedraw);
      break;
    case 'C':
      if (ctrl) m_host.CopyEvent();
      break;
    case 'X':
      if (ctrl) m_host.CutEvent();
      break;
    case 'V':
      if (ctrl) m_host.PasteEvent();
      break;
    default:
      break;
  }
}

void CGridKeyboard::stepDay(UINT key) {
  // With one column or none, Left and Right do nothing.
  if (m_host.GetColumnCount() <= 1) return;
  if (m_host.GetSelected()) m_host.SelectEvent(nullptr, kSelectRedraw);
  if (CDayColumn* column = m_host.GetCurrentColumn()) column->ClearCursor();
  if (key == VK_LEFT)
    m_host.PrevDay();
  else
    m_host.NextDay();
}

void CGridKeyboard::selectNeighbour(UINT key) {
  CDayColumn* column = m_host.GetCurrentColumn();
  if (!column) return;
  CDateEvent* event = key == VK_UP ? column->GetPrevEvent() : column->GetNextEvent();
  if (!event) return;
  m_host.BringIntoView(event);
  m_host.SelectEvent(event, kSelectMark | kSelectRedraw);
}

void CGridKeyboard::OnImeComposition(LPARAM lParam) {
  // Only a finished result string is kept; other composition updates are ignored.
  if (!(lParam & GCS_RESULTSTR)) return;
  // An empty result leaves any pending text and count as they were.
  if (const std::string text = skarn::InputMethod::resultOf(m_host.GetKeyWindow()); !text.empty()) {
    m_imeText = text.c_str();
    m_imeCount = 0;
  }
}

BOOL CGridKeyboard::OnChar(UINT key) {
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  if (!m_imeText.IsEmpty()) {
    // The bytes of the input method's result arrive one by one: the whole result is the text.
    if (++m_imeCount < m_imeText.GetLength()) return TRUE;
    // Reached with the last byte: for a result of length 3, bytes 1 and 2 are swallowed and byte 3
    // arrives here.
    const CString text = m_imeText;
    m_imeText.Empty();
    m_imeCount = 0;
    // Pending key bytes are dropped so they do not join the next typed character.
    m_typedBytes.reset();
    if (text != kIdeographicSpace) m_host.TypeNewEvent(text);
    return TRUE;
  }
  const std::string ch = m_typedBytes.add(static_cast<unsigned char>(key));
  // A partial multi-byte character is swallowed until its last byte arrives.
  if (ch.empty()) return TRUE;
  if (!startsEvent(ch)) return FALSE;
  m_host.TypeNewEvent(CString(ch.c_str()));
  return TRUE;
}
