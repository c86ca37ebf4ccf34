/*
 * Implements the exchange routines declared with CDataExchange. Each DDX_ function first calls
 * PrepareCtrl or PrepareEditCtrl, which looks up the control and records it as the last one. It
 * then either writes the member into the control or, when m_bSaveAndValidate is set, reads the
 * control back into the member. Integer edits share one template that parses the text and checks
 * it against the member's type range. DDV_ checks act on the member after its DDX_ call and report
 * on the control that call recorded. A failed parse or check shows a message and calls Fail, which
 * throws, so the member is not written.
 */
#include "platform/mfc/DataExchange.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/mfc/CWinApp.h"

namespace {

CString controlText(HWND control) {
  CString text;
  CWnd::FromHandle(control)->GetWindowText(text);
  return text;
}

// Whole-number text: optional spaces, a sign, digits, optional spaces; nothing else.
bool parseInteger(const CString& text, long long& out) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  // Text that is empty or only blanks is rejected before strtoll is called.
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  // end == s means no digits were read, as in "-" or "x1". ERANGE means the value does not fit a
  // long long, so an over-long number is refused rather than clamped.
  if (end == s || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the trailing blanks fails the whole text: "  42 " gives 42, while "42x"
  // and "4 2" give false.
  if (*end) return false;
  out = v;
  return true;
}

template <class T>
void exchangeInteger(CDataExchange* pDX, int nIDC, T& value) {
  // PrepareEditCtrl makes this control the one Fail focuses and selects, and the one a following
  // DDV_ call reports on.
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    // Signed and unsigned types are printed through matching 64-bit formats, so each vararg
    // matches its specifier.
    if constexpr (std::numeric_limits<T>::is_signed)
      text.Format("%lld", static_cast<long long>(value));
    else
      text.Format("%llu", static_cast<unsigned long long>(value));
    ::SetWindowText(control, text);
    return;
  }
  long long parsed = 0;
  bool ok = parseInteger(controlText(control), parsed);
  // For an unsigned member "-1" fails here instead of wrapping to the type's maximum.
  if (ok && !std::numeric_limits<T>::is_signed && parsed < 0) ok = false;
  // Bounds are compared after widening: the lower bound as long long and the upper as unsigned
  // long long. A UINT maximum of 4294967295 and a short minimum of -32768 both compare exactly.
  // For a BYTE, "300" fails because 300 > 255.
  if (ok && (parsed < static_cast<long long>(std::numeric_limits<T>::min()) ||
             (parsed > 0 && static_cast<unsigned long long>(parsed) >
                                static_cast<unsigned long long>(std::numeric_limits<T>::max()))))
    ok = false;
  if (!ok) {
    // The message is chosen by the member's type alone, not by which check failed.
    AfxMessageBox(
        std::numeric_limits<T>::is_signed ? "Please enter an integer." : "Please enter a positive integer.",
        MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  // Reached only on success, since Fail does not return.
  value = static_cast<T>(parsed);
}

template <class T>
void checkRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char* format) {
  // Range checks act only when reading; when filling the controls they do nothing. The bounds are
  // inclusive, so 12 against 1..10 shows "Please enter an integer between 1 and 10."
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString text;
  // format takes minVal and maxVal as its two arguments, so its specifiers must match T. The short
  // and byte wrappers widen to int so that %d matches.
  text.Format(format, minVal, maxVal);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  pDX->Fail();
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) AfxThrowNotSupportedException();  // a template without the control: a program error
  // Recording the id lets Fail and DDV_MaxChars find the control later. The edit flag is cleared
  // here and set again only by PrepareEditCtrl.
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // When filling controls there is no input to correct, so it throws without moving the focus.
  if (!m_bSaveAndValidate) AfxThrowUserException();
  // An id of 0 means nothing has been prepared yet, and then no control gets the focus.
  if (HWND control = m_idLastControl ? ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl) : nullptr) {
    ::SetFocus(control);
    // Selecting all text (start 0, end -1) lets the user type over the rejected entry; this is
    // done only for controls prepared as edits.
    if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = controlText(control);
  else
    ::SetWindowText(control, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  exchangeInteger(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  exchangeInteger(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  exchangeInteger(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  exchangeInteger(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  exchangeInteger(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    // %.15g gives up to 15 significant digits: 0.1 shows as 0.1 and 1e20 as 1e+20.
    text.Format("%.15g", value);
    ::SetWindowText(control, text);
    return;
  }
  CString text = controlText(control);
  const char* s = text;
  char* end = nullptr;
  // strtod skips leading blanks itself and the loop skips trailing ones. " 2.5 " is accepted,
  // while "2.5kg" leaves end on text and an empty field leaves end at s, and both fail.
  double v = std::strtod(s, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == s || !end || *end) {
    AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  value = v;
}

// BM_GETCHECK gives 0, 1 or 2 (unchecked, checked, indeterminate), stored as is. When filling,
// value goes to BM_SETCHECK unchanged.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Walks the controls from nIDC in window order until the next one with WS_GROUP, numbering only
// radio buttons. Other controls in the group are skipped without taking an index.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  // -1 stays when no button in the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The first control is not tested for WS_GROUP, since it starts the group itself.
    if (h != control && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      // If several buttons are checked, the last checked one gives the value.
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// CB_GETCURSEL gives -1 when nothing is selected.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// When filling, CB_SELECTSTRING with start -1 searches the whole list for an item beginning with
// value. Only when none matches is the text put into the control directly.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = controlText(control);
  } else if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    ::SetWindowText(control, value);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value.Empty();
    auto sel = ::SendMessage(control, LB_GETCURSEL, 0, 0);
    // With no selection the member is left empty.
    if (sel == LB_ERR) return;
    auto n = ::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    // LB_GETTEXTLEN excludes the terminator, so one more character is allocated; the member copies
    // up to the first NUL.
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
    value = buffer.c_str();
  } else {
    ::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(value.GetString()));
  }
}

// SB_CTL addresses the scroll bar control itself; TRUE redraws it when filling.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ::GetScrollPos(control, SB_CTL);
  else
    ::SetScrollPos(control, SB_CTL, value, TRUE);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A wrapper already attached to a window is left alone, so DoDataExchange can run many times
  // while subclassing happens once.
  if (rControl.m_hWnd) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  // Failing to subclass throws, as a missing control does in PrepareCtrl.
  if (!rControl.SubclassWindow(control)) AfxThrowNotSupportedException();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  checkRange(pDX, value, minVal, maxVal, "Please enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  checkRange(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  checkRange(pDX, value, minVal, maxVal, "Please enter an integer between %ld and %ld.");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  checkRange(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  // short and BYTE are widened to int so they reach %d as int.
  checkRange(pDX, static_cast<int>(value), static_cast<int>(minVal), static_cast<int>(maxVal),
             "Please enter an integer between %d and %d.");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  checkRange(pDX, static_cast<int>(value), static_cast<int>(minVal), static_cast<int>(maxVal),
             "Please enter an integer between %d and %d.");
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  checkRange(pDX, value, minVal, maxVal, "Please enter a number between %g and %g.");
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  // Applies to the control of the previous DDX_ call, so this check must come right after the
  // DDX_Text for the same field. With no control prepared, filling sets no limit.
  HWND control = pDX->m_idLastControl ? ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl) : nullptr;
  if (!pDX->m_bSaveAndValidate) {
    if (control) ::SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    return;
  }
  // The length is that of the member just read: with a limit of 5, "abcdef" fails and "abcde"
  // passes.
  if (value.GetLength() <= nChars) return;
  CString text;
  text.Format("Please enter no more than %d characters.", nChars);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  pDX->Fail();
}
