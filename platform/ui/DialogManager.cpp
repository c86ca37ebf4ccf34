// Dialogs: creation from templates, the default dialog procedure, modal loops, the dialog
// keyboard rules, message boxes and the scripted responder.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/WinText.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/ui/MenuCaptureLoan.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SystemParameters.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

std::vector<HWND> dialogControls(HWND dialog);  // DialogNavigation.cpp

namespace {

// One record per dialog window, kept in g_dialogs. It is made lazily by infoOf and dropped at
// WM_NCDESTROY. runModal reads `ended` and `result`, EndDialog hides the window only when `modal`
// is false, and the font is deleted on destruction only when `ownsFont` is set.
struct DialogInfo {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
  bool focusLeft = false;  // savedFocus had the focus when the dialog lost it (not the first control)
  int defaultId = IDOK;
  HFONT font = nullptr;
  bool ownsFont = false;
};
ControlStates<DialogInfo> g_dialogs;

// Guards both g_steps and g_messageBoxes. Each function below holds it only while touching the
// queues and releases it before acting on a window, so a step's action may call back into
// DialogScript without deadlocking on this non-recursive mutex.
std::mutex g_scriptMutex;
// Scripted responses, consumed from the front by DialogScript::offer and by the idle hook of each
// modal loop.
std::deque<DialogScript::Step> g_steps;
// The caption and text of every MessageBox call, in call order, until takeMessageBoxes empties the
// list.
std::vector<std::pair<std::string, std::string>> g_messageBoxes;

// Creates the record when there is none, so any handler that calls this gives the window a record,
// even a window not made by CreateDialogIndirectParam.
DialogInfo& infoOf(HWND dlg) {
  DialogInfo* i = g_dialogs.get(dlg);
  return i ? *i : *g_dialogs.create(dlg);
}

// Null when no procedure was stored at DWLP_DLGPROC; DefDlgProc then handles every message itself.
DLGPROC dialogProcOf(HWND dlg) {
  return reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
}

// For these messages the dialog procedure's return value is the result itself; for all other
// handled messages, DefDlgProc returns what the procedure put in DWLP_MSGRESULT.
bool answersDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM || msg == 0x002E ||
         msg == 0x002F || msg == 0x0037 || msg == WM_INITDIALOG;
}

// Text longer than the buffer comes back cut to what fits.
std::string windowText(HWND h) {
  char buf[512];
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// Controls that report DLGC_HASSETSEL, such as edits, get their whole text selected, as they do
// when reached with Tab.
void focusControl(HWND control) {
  SetFocus(control);
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

// A disabled button swallows the press. A missing button still sends WM_COMMAND with a null
// handle, so WM_CLOSE's IDCANCEL reaches the procedure even in a dialog without a Cancel button.
void press(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  if (button && !IsWindowEnabled(button)) return;
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The control whose text marks `ch` as its mnemonic, looked for from the control after the focus
// round to it (so two controls that share a letter take turns), among the controls of the dialog's
// pages too; statics hand over to the next control.
bool mnemonic(HWND dlg, char ch) {
  char key = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::vector<HWND> all = dialogControls(dlg);
  auto focus = std::find(all.begin(), all.end(), GetFocus());
  // When the focus is not among the controls, the search starts from the first one.
  if (focus != all.end()) std::rotate(all.begin(), focus + 1, all.end());
  for (HWND c : all) {
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    std::string text = windowText(c);
    size_t amp = text.find('&');
    // A doubled ampersand is a literal ampersand, so the search skips pairs: in "A&&B&C" it passes
    // the pair at 1 and stops at 4, making 'c' the mnemonic.
    while (amp != std::string::npos && amp + 1 < text.size() && text[amp + 1] == '&')
      amp = text.find('&', amp + 2);
    // Text with no marker, or with a marker as its last character, has no mnemonic.
    if (amp == std::string::npos || amp + 1 >= text.size()) continue;
    if (std::tolower(static_cast<unsigned char>(text[amp + 1])) != key) continue;
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    // A label has no input of its own, so the tab item after it takes the focus.
    if (code & DLGC_STATIC) {
      HWND next = GetNextDlgTabItem(dlg, c, FALSE);
      if (next) focusControl(next);
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      // Push buttons are clicked without moving the focus; other buttons, such as check boxes and
      // radios, take the focus first and are then clicked.
      SendMessage(c, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
      SetFocus(c);
      SendMessage(c, BM_CLICK, 0, 0);
    } else {
      focusControl(c);
    }
    return true;
  }
  return false;
}

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

// A modal loop with nothing to do takes the script's next step, which must be for this dialog.
// False when no step is left.
bool takeScriptStep(HWND dlg, const std::string& text) {
  DialogScript::Step step;
  {
    // The step is taken off the queue under the lock, but acting and pressing happen after the
    // lock is released.
    std::lock_guard lock(g_scriptMutex);
    if (g_steps.empty()) return false;
    step = g_steps.front();
    g_steps.pop_front();
  }
  std::string caption = windowText(dlg);
  // The match may appear in the caption or in the message text. Any other dialog means the script
  // is out of step, so the process stops after printing both sides.
  if (caption.find(step.match) == std::string::npos && text.find(step.match) == std::string::npos) {
    std::fprintf(stderr, "script step for \"%s\" met \"%s\"\n", step.match.c_str(), caption.c_str());
    std::fflush(stderr);
    std::abort();
  }
  if (step.act) step.act(dlg);
  if (step.button) press(dlg, step.button);
  return true;
}

// Disabling the owner takes the focus from it before it is deactivated: the owner keeps the control
// that had it now, to give it back when it is active again.
void keepOwnersFocus(HWND owner) {
  HWND focus = GetFocus();
  // Only a focus inside the owner is worth restoring later.
  if (!focus || !IsChild(owner, focus)) return;
  if (DialogInfo* info = g_dialogs.get(owner)) {
    info->savedFocus = focus;
    info->focusLeft = true;
  }
}

INT_PTR runModal(HWND dlg, HWND owner, bool isMessageBox, const std::string& text) {
  // Only an owner that was enabled is re-enabled afterwards, so a box nested over an already
  // disabled owner does not free it early.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  // This must run before EnableWindow, because disabling the owner moves the focus away from the
  // control.
  if (owner) keepOwnersFocus(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dlg, SW_SHOW);
  const skarn::ModalLoop::Running counted;
  const skarn::MenuCaptureLoan mouse;
  skarn::ModalLoop loop(isMessageBox ? "message box" : "modal dialog", dlg);
  // The loop also ends when the dialog's record is gone, that is, when the window was destroyed
  // without EndDialog.
  loop.setFinished([dlg] {
    DialogInfo* info = g_dialogs.get(dlg);
    return !info || info->ended;
  });
  // `text` is captured by reference; this is sound because it outlives `loop`.
  loop.setIdle([dlg, &text] { return takeScriptStep(dlg, text); });
  loop.setQuestion();
  MSG m;
  while (loop.next(m)) {
    // A registered filter may consume a message before the dialog keyboard rules see it.
    if (callModalMessageFilter(isMessageBox ? kModalFilterMessageBox : kModalFilterDialogBox, dlg, &m))
      continue;
    // IsDialogMessage dispatches every message for the dialog or its children itself, so only
    // messages for other windows are dispatched here.
    if (!IsDialogMessage(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  DialogInfo* info = g_dialogs.get(dlg);
  // -1 means the dialog went away without EndDialog.
  INT_PTR result = info && info->ended ? info->result : -1;
  // The owner is re-enabled before the dialog is destroyed and then activated, because a disabled
  // window cannot take the activation.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

struct BaseUnits {
  int x;
  int y;
};

// A null font measures the stock system font.
BaseUnits baseUnitsOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // size.cx / 26 is twice the average letter width, so adding 1 and halving rounds it: cx 338
  // gives 13, then (13+1)/2 = 7.
  return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

}  // namespace

void DialogScript::expect(Step step) {
  std::lock_guard lock(g_scriptMutex);
  g_steps.push_back(std::move(step));
}

void DialogScript::clear() {
  std::lock_guard lock(g_scriptMutex);
  g_steps.clear();
}

// Unlike the modal loop's idle step, this never aborts. A front step with an empty match, or one
// not found in the window's text, stays queued and the call returns false.
bool DialogScript::offer(HWND window) {
  DialogScript::Step step;
  {
    std::lock_guard lock(g_scriptMutex);
    if (g_steps.empty() || g_steps.front().match.empty() ||
        windowText(window).find(g_steps.front().match) == std::string::npos)
      return false;
    step = g_steps.front();
    g_steps.pop_front();
  }
  if (step.act) step.act(window);
  if (step.button) press(window, step.button);
  return true;
}

size_t DialogScript::pending() {
  std::lock_guard lock(g_scriptMutex);
  return g_steps.size();
}

std::vector<std::pair<std::string, std::string>> DialogScript::takeMessageBoxes() {
  std::lock_guard lock(g_scriptMutex);
  // Hands the recorded boxes to the caller and leaves the list empty.
  return std::exchange(g_messageBoxes, {});
}

namespace controls {
LRESULT CALLBACK dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return dialogWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace controls

}  // namespace skarn

using namespace skarn;

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (DLGPROC proc = dialogProcOf(dlg)) {
    // Cleared first so that an answer stored for an earlier message is never returned for this
    // one.
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dlg, msg, wParam, lParam);
    // The procedure may have destroyed the dialog, and then no default handling may touch it.
    if (!IsWindow(dlg)) return handled;
    // A procedure that returns zero leaves the message to the default handling below.
    if (handled) return answersDirectly(msg) ? handled : GetWindowLongPtr(dlg, DWLP_MSGRESULT);
  }
  switch (msg) {
    case WM_CLOSE:
      // Closing acts like the Cancel button, so the procedure decides what closing means.
      press(dlg, IDCANCEL);
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BTNFACE));
      // Returning 1 reports the background as erased.
      return 1;
    }
    case WM_SETFONT: {
      DialogInfo& info = infoOf(dlg);
      // Only records the font for WM_GETFONT and MapDialogRect; the children keep the fonts they
      // have.
      info.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(infoOf(dlg).font);
    case DM_GETDEFID:
      // Always reports a default id; IDOK until DM_SETDEFID changes it.
      return MAKELRESULT(infoOf(dlg).defaultId, DC_HASDEFID);
    // The old default button is demoted and the new one promoted, each only when its dialog code
    // shows the matching push-button kind.
    case DM_SETDEFID: {
      DialogInfo& info = infoOf(dlg);
      HWND old = GetDlgItem(dlg, info.defaultId);
      if (old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      info.defaultId = static_cast<int>(wParam);
      HWND now = GetDlgItem(dlg, info.defaultId);
      if (now && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target =
          LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
      if (target) focusControl(target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus)) {
          infoOf(dlg).savedFocus = focus;
          infoOf(dlg).focusLeft = true;
        }
      } else {
        // The control that had the focus gets it back with its caret and selection as they were; the
        // first control the dialog starts with is focused as Tab would focus it.
        const DialogInfo& info = infoOf(dlg);
        HWND saved = info.savedFocus;
        // A control that had the focus when the dialog lost it gets it back as it was. A saved
        // control that never had the focus, such as the first tab item, goes through focusControl
        // so its text is selected.
        if (saved && IsWindow(saved) && IsChild(dlg, saved) && info.focusLeft)
          SetFocus(saved);
        else if (HWND first = saved && IsWindow(saved) ? saved : GetNextDlgTabItem(dlg, nullptr, FALSE))
          focusControl(first);
        else
          SetFocus(dlg);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND saved = infoOf(dlg).savedFocus;
      // Focus given to the dialog window itself passes on to the saved control.
      if (saved && IsWindow(saved)) SetFocus(saved);
      return 0;
    }
    case WM_NCDESTROY: {
      DialogInfo* info = g_dialogs.get(dlg);
      // Only a font the dialog created is deleted; a font set through WM_SETFONT belongs to the
      // caller.
      if (info && info->ownsFont) DeleteObject(info->font);
      g_dialogs.destroy(dlg);
      break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      return DefWindowProc(dlg, msg, wParam, lParam);
    default:
      break;
  }
  return DefWindowProc(dlg, msg, wParam, lParam);
}

namespace {
// Where a top-level window of that size stands centred on the owner's window (on the work area
// when the owner is out of sight or there is none), kept off the screen's top and left edges.
POINT centredOn(HWND parent, int w, int h) {
  RECT area{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  HWND around = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  if (around && IsWindowVisible(around) && !IsIconic(around)) GetWindowRect(around, &area);
  // Example: a work area from 0 to 1920 with a width of 400 gives x = 760. A window larger than
  // the area would get a negative position, which the max clamps to 0.
  return {std::max<LONG>(0, area.left + (area.right - area.left - w) / 2),
          std::max<LONG>(0, area.top + (area.bottom - area.top - h) / 2)};
}

// A top-level dialog that its initialisation left where it was made is centred at the size it has
// now (the initialisation may have resized it); one it moved stays where its code put it.
void centreUnlessPlaced(HWND dlg, HWND parent, POINT made) {
  RECT now{};
  GetWindowRect(dlg, &now);
  // Comparing against the creation position is the only sign that the initialisation did not move
  // the dialog.
  if (now.left != made.x || now.top != made.y) return;
  POINT at = centredOn(parent, now.right - now.left, now.bottom - now.top);
  SetWindowPos(dlg, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A picture static named by resource number shows that icon or bitmap of the dialog's module (a
// system icon's number with no such icon in the module: the system's icon).
void setStaticPicture(HWND control, const res::DialogItem& item, HINSTANCE instance) {
  if (!item.className || _stricmp(item.className, "STATIC") != 0) return;
  LPCSTR name = MAKEINTRESOURCE(item.text.number);
  switch (item.style & SS_TYPEMASK) {
    case SS_ICON: {
      HICON icon = LoadIcon(instance, name);
      if (!icon) icon = LoadIcon(nullptr, name);
      if (icon) SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      break;
    }
    case SS_BITMAP:
      if (HBITMAP bitmap = LoadBitmap(instance, name))
        SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
      break;
    default:
      break;
  }
}
}  // namespace

// The dialog is created hidden with its children and initialised through WM_INITDIALOG. It is then
// placed, and shown only when the template asks for WS_VISIBLE. It returns null when the template
// is missing, a creation fails, or the initialisation destroys the dialog.
HWND CreateDialogIndirectParam(HINSTANCE instance, const res::Dialog* t, HWND parent, DLGPROC proc,
                               LPARAM param) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HFONT font = nullptr;
  bool ownsFont = false;
  if ((t->style & DS_SETFONT) && t->faceName) {
    // Points are converted to pixels at 96 per inch: 8 points give MulDiv(8, 96, 72) = 11, and the
    // negative height asks for that character height.
    font = CreateFont(-MulDiv(t->pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                      t->faceName);
    ownsFont = true;
  }
  BaseUnits units = baseUnitsOf(font);
  // A horizontal dialog unit is a quarter of the base unit and a vertical one an eighth: with
  // units.x = 7, dx(100) = 175.
  auto dx = [&](int v) { return MulDiv(v, units.x, 4); };
  auto dy = [&](int v) { return MulDiv(v, units.y, 8); };
  // The dialog is kept hidden until its children exist and WM_INITDIALOG has run.
  DWORD style = t->style & ~WS_VISIBLE;
  DWORD exStyle = t->exStyle | ((t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) |
                  ((t->style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  RECT r{0, 0, dx(t->cx), dy(t->cy)};
  // The template gives the client size; this grows it to the window size that the frame style
  // needs.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int w = r.right - r.left, h = r.bottom - r.top;
  POINT at{dx(t->x), dy(t->y)};
  bool child = style & WS_CHILD;
  if (t->style & DS_CENTER) {
    at = centredOn(parent, w, h);
  } else if (parent && !child && !(t->style & DS_ABSALIGN)) {
    ClientToScreen(parent, &at);
  }
  const char* cls = t->className ? t->className : "#32770";
  HWND dlg = CreateWindowEx(exStyle, cls, t->caption ? t->caption : "", style, at.x, at.y, w, h, parent,
                            nullptr, instance, nullptr);
  if (!dlg) {
    // The window never existed, so WM_NCDESTROY cannot delete the font, and it is deleted here
    // instead.
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  DialogInfo& info = infoOf(dlg);
  info.font = font;
  info.ownsFont = ownsFont;
  for (const res::DialogItem& item : t->items) {
    const char* text = item.text.text ? item.text.text : "";
    // WS_CHILD is forced, and the item id travels in the menu parameter as a child id.
    HWND c = CreateWindowEx(item.exStyle, item.className, text, item.style | WS_CHILD, dx(item.x), dy(item.y),
                            dx(item.cx), dy(item.cy), dlg,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
    if (!c && !(t->style & DS_NOFAILCREATE)) {
      // Destroying the dialog also deletes its owned font through WM_NCDESTROY, since the record
      // already holds it.
      DestroyWindow(dlg);
      return nullptr;
    }
    if (c && font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // An item whose text is a resource number rather than a string may name a picture.
    if (c && !item.text.text && item.text.number) setStaticPicture(c, item, instance);
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // Set before WM_INITDIALOG, so that an activation during initialisation focuses the first tab
  // item.
  if (DialogInfo* i = g_dialogs.get(dlg)) i->savedFocus = first;
  // A nonzero return asks for the default focus on the first tab item. A zero return means the
  // procedure placed the focus itself, which is recorded when it lies inside the dialog.
  if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(dlg)) {
    if (DialogInfo* i = g_dialogs.get(dlg)) i->savedFocus = first;
  } else if (IsWindow(dlg)) {
    HWND focus = GetFocus();
    if (DialogInfo* i = g_dialogs.get(dlg); i && focus && IsChild(dlg, focus)) i->savedFocus = focus;
  }
  if (IsWindow(dlg) && !child && !(t->style & DS_ABSALIGN)) centreUnlessPlaced(dlg, parent, at);
  if (IsWindow(dlg) && (t->style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
  // The initialisation may have destroyed the dialog.
  return IsWindow(dlg) ? dlg : nullptr;
}

namespace {
const res::Dialog* templateOf(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResource(instance, name, RT_DIALOG);
  if (!found) return nullptr;
  // The resource data is used directly as the template. A missing resource yields null, which
  // CreateDialogIndirectParam rejects with ERROR_INVALID_PARAMETER.
  return static_cast<const res::Dialog*>(LockResource(LoadResource(instance, found)));
}
}  // namespace

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParam(instance, templateOf(instance, templateName), parent, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const res::Dialog* dialog, HWND parent, DLGPROC proc,
                               LPARAM param) {
  // The whole top-level window of the parent is disabled during the modal loop, not just the
  // parent.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogIndirectParam(instance, dialog, parent, proc, param);
  if (!dlg) return -1;
  infoOf(dlg).modal = true;
  return runModal(dlg, owner, false, "");
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParam(instance, templateOf(instance, templateName), parent, proc, param);
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, parent, proc, 0);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogInfo* info = g_dialogs.get(dialog);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  if (!info->modal) ShowWindow(dialog, SW_HIDE);
  // Ending only sets flags, which the modal loop checks when it gets its next message; the posted
  // message makes sure one arrives. A modeless dialog is hidden here but not destroyed.
  PostMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

LONG GetDialogBaseUnits() {
  BaseUnits u = baseUnitsOf(nullptr);
  return MAKELONG(u.x, u.y);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect || !IsWindow(dialog)) return FALSE;
  // Uses the dialog's own font, so the result matches the one its template was laid out with.
  BaseUnits u = baseUnitsOf(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  rect->left = MulDiv(rect->left, u.x, 4);
  rect->right = MulDiv(rect->right, u.x, 4);
  rect->top = MulDiv(rect->top, u.y, 8);
  rect->bottom = MulDiv(rect->bottom, u.y, 8);
  return TRUE;
}

BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
  // Returns FALSE only for messages that are not for this dialog or a child. Every other message
  // is handled or dispatched here, so the caller must not dispatch it again.
  if (!msg || !dlg || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))) return FALSE;
  HWND focus = msg->hwnd;
  // The control that received the key states in its dialog code which keys it keeps for itself.
  LRESULT code = SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  switch (msg->message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_TAB:
          if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
          // Shift held reverses the tab order.
          if (HWND next = GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0)) focusControl(next);
          return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
          if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          // Arrows move within the control's group, and a radio button reached this way is also
          // clicked, so the selection follows the focus.
          HWND next = GetNextDlgGroupItem(dlg, focus, back);
          if (next && next != focus) {
            focusControl(next);
            if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if (code & DLGC_WANTALLKEYS) break;
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            // The button's own dialog hears of it, also where that is a page inside this one.
            press(GetParent(focus), GetDlgCtrlID(focus));
            return TRUE;
          }
          // Enter with the focus on a control that is not a push button presses the default
          // button, or IDOK when none is set.
          LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
          press(dlg, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
          return TRUE;
        }
        case VK_ESCAPE:
          if (code & DLGC_WANTALLKEYS) break;
          press(dlg, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    case WM_SYSCHAR:
      // Alt+letter always looks for a mnemonic; a plain letter below does so only when the control
      // does not take characters.
      if (mnemonic(dlg, static_cast<char>(msg->wParam))) return TRUE;
      break;
    case WM_CHAR:
      if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && mnemonic(dlg, static_cast<char>(msg->wParam)))
        return TRUE;
      break;
    default:
      break;
  }
  // Keys and messages the rules above leave alone reach the control normally.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

// ---- message boxes ----

namespace {

// MessageBox passes this through WM_INITDIALOG's lParam, and messageBoxProc keeps it at DWLP_USER.
// It lives on MessageBox's stack, which lasts as long as the modal loop.
struct MessageBoxSpec {
  std::string text;
  UINT type;
  std::vector<int> buttons;
};

// OK and Cancel carry no mnemonic; Enter and Escape reach them.
const char* buttonLabel(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "&Abort";
    case IDRETRY:
      return "&Retry";
    case IDIGNORE:
      return "&Ignore";
    case IDYES:
      return "&Yes";
    case IDNO:
      return "&No";
    default:
      return "";
  }
}

// The widest text a message box of that style holds on the work area, beside its icon.
int widestMessageText(const RECT& area, DWORD style, DWORD exStyle, UINT type) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  // A 12-pixel margin, then a 32-pixel icon with another 12-pixel gap when the box shows one.
  const int textLeft = (type & MB_ICONMASK) ? 12 + 32 + 12 : 12;
  // Never less than 100, even on a work area too small for the frame.
  return std::max<int>(100, (area.right - area.left) - (frame.right - frame.left) - textLeft - 12);
}

INT_PTR CALLBACK messageBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* spec = reinterpret_cast<MessageBoxSpec*>(lParam);
    SetWindowLongPtr(dlg, DWLP_USER, lParam);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    // The text is first wrapped at 400 pixels. DT_CALCRECT only measures, filling in the width and
    // height the text needs.
    RECT text{0, 0, 400, 0};
    constexpr UINT kTextFormat = DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    DrawText(dc, spec->text.c_str(), -1, &text, kTextFormat);
    const DWORD style = static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLong(dlg, GWL_EXSTYLE));
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    const int widest = widestMessageText(area, style, exStyle, spec->type);
    // A word wider than the screen holds (a long file name) breaks where the box would leave it.
    const bool broken = text.right > widest;
    if (broken) {
      text = {0, 0, widest, 0};
      // DT_EDITCONTROL breaks inside words too, so the label is given the same flag below to wrap
      // the same way.
      DrawText(dc, spec->text.c_str(), -1, &text, kTextFormat | DT_EDITCONTROL);
    }
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    int buttons = static_cast<int>(spec->buttons.size());
    LPCSTR iconId = nullptr;
    switch (spec->type & MB_ICONMASK) {
      case MB_ICONHAND:
        iconId = IDI_HAND;
        break;
      case MB_ICONQUESTION:
        iconId = IDI_QUESTION;
        break;
      case MB_ICONEXCLAMATION:
        iconId = IDI_EXCLAMATION;
        break;
      case MB_ICONASTERISK:
        iconId = IDI_ASTERISK;
        break;
      default:
        break;
    }
    int textLeft = iconId ? 12 + 32 + 12 : 12;
    // Buttons take 81 pixels each (75 wide plus a gap of 6) plus 18 of margin, so two buttons need
    // at least 180.
    int width = std::max<int>(textLeft + text.right + 12, buttons * 81 + 18);
    // 12 above the text, 12 between text and buttons, 23 for the buttons and 12 below them: a
    // 13-pixel line with no icon gives a height of 72.
    int height = std::max<int>(text.bottom, iconId ? 32 : 0) + 24 + 23 + 12;
    if (iconId) {
      HWND icon = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, 12, 12, 32, 32, dlg,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFE)), nullptr, nullptr);
      SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, iconId)), 0);
    }
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // Message boxes are centred on the work area, whatever their owner.
    SetWindowPos(dlg, nullptr, area.left + (area.right - area.left - fw) / 2,
                 area.top + (area.bottom - area.top - fh) / 2, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND label = CreateWindow("Static", spec->text.c_str(),
                              WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (broken ? SS_EDITCONTROL : 0), textLeft,
                              12, text.right, text.bottom, dlg,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)), nullptr, nullptr);
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The default-button bits count from the first button: MB_DEFBUTTON2 gives 1, and an index
    // past the last button falls back to 0.
    int defIndex = static_cast<int>((spec->type & MB_DEFMASK) >> 8);
    if (defIndex >= buttons) defIndex = 0;
    // The buttons are right-aligned: the last one ends at x + (n-1)*81 + 75 = width - 12, a
    // 12-pixel margin.
    int x = width - buttons * 81 - 6;
    HWND focus = nullptr;
    for (int i = 0; i < buttons; ++i) {
      int id = spec->buttons[static_cast<size_t>(i)];
      DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                    (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      HWND b = CreateWindow("Button", buttonLabel(id), style, x + i * 81, height - 35, 75, 23, dlg,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
      SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      if (i == defIndex) focus = b;
    }
    // Enter then presses the chosen button through DM_GETDEFID.
    SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(spec->buttons[static_cast<size_t>(defIndex)]), 0);
    // Activation hands the focus back to the default button.
    if (DialogInfo* info = g_dialogs.get(dlg)) info->savedFocus = focus;
    SetFocus(focus);
    // FALSE tells CreateDialogIndirectParam that the focus was set here, so it records this focus
    // instead of moving it to the first tab item.
    return FALSE;
  }
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    auto* spec = reinterpret_cast<MessageBoxSpec*>(GetWindowLongPtr(dlg, DWLP_USER));
    int id = LOWORD(wParam);
    const auto& b = spec->buttons;
    bool known = std::find(b.begin(), b.end(), id) != b.end();
    // IDCANCEL from Escape or closing counts only when Cancel is one of the buttons, or when the
    // box has a single button, whose id is then the result (IDOK for MB_OK).
    if (id == IDCANCEL && !known) {
      if (b.size() != 1) return TRUE;  // Escape does nothing without a way out
      id = b.front();
      known = true;
    }
    if (known) EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxSpec spec{text ? text : "", type, {}};
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      spec.buttons = {IDOK, IDCANCEL};
      break;
    case MB_ABORTRETRYIGNORE:
      spec.buttons = {IDABORT, IDRETRY, IDIGNORE};
      break;
    case MB_YESNOCANCEL:
      spec.buttons = {IDYES, IDNO, IDCANCEL};
      break;
    case MB_YESNO:
      spec.buttons = {IDYES, IDNO};
      break;
    case MB_RETRYCANCEL:
      spec.buttons = {IDRETRY, IDCANCEL};
      break;
    default:
      spec.buttons = {IDOK};
      break;
  }
  std::string title = caption ? caption : "Error";
  {
    std::lock_guard lock(g_scriptMutex);
    // Recorded before the box appears, so a script can inspect it even while the box is still
    // open.
    g_messageBoxes.push_back({title, spec.text});
  }
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  // The 100 by 40 size is only a start: messageBoxProc resizes and places the box during
  // WM_INITDIALOG.
  res::Dialog t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                0,
                0,
                0,
                100,
                40,
                title.c_str(),
                nullptr,
                0,
                8,
                "MS Shell Dlg",
                {}};
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, root, messageBoxProc, reinterpret_cast<LPARAM>(&spec));
  // 0 reports that the box could not be created.
  if (!dlg) return 0;
  infoOf(dlg).modal = true;
  // The message text goes to the loop so a script step can match it as well as the caption.
  return static_cast<int>(runModal(dlg, root, true, spec.text));
}
