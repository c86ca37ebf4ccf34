/*
 * Limits an edit box to a count of characters rather than bytes, treating its text as UTF-8 and
 * counting only the bytes that start a character. The limit is checked at three points: typed
 * characters and IME results in WindowProc, and clipboard text in Paste. Each check uses
 * charactersLeft, which counts the text outside the current selection because the new text
 * replaces it. Input that does not fit triggers refuse, which beeps and sends EN_MAXTEXT to the
 * parent.
 */
#include "outside/tuvoui/CTuvoUIEditCtrl.h"

#include <string>

#include "platform/ui/Imm.h"
#include "platform/ui/TextClipboard.h"

IMPLEMENT_DYNAMIC(CTuvoUIEditCtrl, CTuvoEdit)

namespace {

size_t countCharacters(const std::string& s) {
  size_t n = 0;
  // A byte of the form 10xxxxxx continues a UTF-8 character, so only the other bytes are counted.
  // For example, "é" is two bytes but one character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `count` characters of s.
std::string firstCharacters(const std::string& s, size_t count) {
  size_t i = 0;
  for (size_t seen = 0; i < s.size(); ++i) {
    // The loop stops on the lead byte of character number `count`, counting from 0, so the prefix
    // holds exactly `count` characters. For "aéb" with count 2 it stops at the 'b' and keeps "aé".
    // A shorter string is kept whole.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return s.substr(0, i);
}

}  // namespace

void CTuvoUIEditCtrl::SetTextLimit(UINT nChars) {
  m_nLimit = nChars;
  // A character takes up to two bytes under this allowance, so the window's own byte limit is 2L.
  // 0 removes it.
  SetLimitText(nChars ? 2 * nChars : 0);
}

long long CTuvoUIEditCtrl::charactersLeft() const {
  // No limit: a count too large for any text to reach.
  if (m_nLimit == 0) return 1LL << 40;
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  std::string s(static_cast<LPCTSTR>(text));
  size_t kept = countCharacters(s.substr(0, static_cast<size_t>(start))) +
                countCharacters(s.substr(static_cast<size_t>(end)));
  return static_cast<long long>(m_nLimit) - static_cast<long long>(kept);
}

void CTuvoUIEditCtrl::refuse() {
  ::MessageBeep(MB_OK);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_MAXTEXT), reinterpret_cast<LPARAM>(m_hWnd));
}

void CTuvoUIEditCtrl::Paste() {
  std::string text = skarn::TextClipboard::text();
  // A single-line edit keeps only the text before the first line break.
  if (!(GetStyle() & ES_MULTILINE)) text = text.substr(0, text.find_first_of("\r\n"));
  long long left = charactersLeft();
  if (left <= 0 && !text.empty()) {
    refuse();
    return;
  }
  // Text that is too long is cut to the characters that fit, and what remains is still inserted.
  if (static_cast<long long>(countCharacters(text)) > left) {
    text = firstCharacters(text, static_cast<size_t>(left));
    refuse();
  }
  InsertText(text.c_str());
}

LRESULT CTuvoUIEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_nLimit) {
    // Control characters, DEL and bytes of the continuation form pass unchecked, so only the first
    // byte of a character is counted against the limit.
    if (message == WM_CHAR && wParam >= 0x20 && wParam != 0x7F && (wParam & 0xC0) != 0x80 &&
        charactersLeft() <= 0) {
      refuse();
      return 0;
    }
    if (message == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR)) {
      HIMC context = ::ImmGetContext(m_hWnd);
      // The first call gets the result's size in bytes and the second fills the buffer. A
      // composition that does not fit is dropped whole.
      LONG bytes = ::ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
      std::string result(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
      if (bytes > 0)
        ::ImmGetCompositionString(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
      ::ImmReleaseContext(m_hWnd, context);
      if (static_cast<long long>(countCharacters(result)) > charactersLeft()) {
        refuse();
        return 0;
      }
    }
  }
  return CTuvoEdit::WindowProc(message, wParam, lParam);
}
