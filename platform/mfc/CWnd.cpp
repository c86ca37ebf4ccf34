/*
 * Binds system windows to CWnd objects and routes their messages through the framework. A
 * thread-local handle map links each handle to a permanent object, or to a temporary one made on
 * demand. CreateEx marks the object being created in t_creating; the creation hook or AfxWndProc
 * then attaches it at the window's first message, so creation messages reach its map. AfxWndProc
 * pushes each message on a thread-local stack that Default() reads. WindowProc passes messages to
 * OnWndMsg, which tries commands, notifications, reflection to the sending control and then the
 * message map, falling back to the previous window procedure; WM_NCDESTROY detaches the object and
 * calls PostNcDestroy.
 */
#include "platform/mfc/CWnd.h"

#include <vector>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/HandleMap.h"
#include "platform/mfc/TemporaryWindows.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/ui/SystemParameters.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {
// A z-order place: no window of ours, so nothing to look up or destroy at exit.
class ZOrderPlace : public CWnd {
 public:
  explicit ZOrderPlace(HWND place) : CWnd(place) {}
  // Clearing the handle before the base destructor runs means ~CWnd sees no window, so it never
  // calls DestroyWindow on a z-order value.
  ~ZOrderPlace() override { m_hWnd = nullptr; }
};
// These objects live for the whole program, so the static wndTop-style references below always
// point at a live object.
const ZOrderPlace g_top(HWND_TOP), g_bottom(HWND_BOTTOM), g_topMost(HWND_TOPMOST),
    g_noTopMost(HWND_NOTOPMOST);
}  // namespace

const CWnd& CWnd::wndTop = g_top;
const CWnd& CWnd::wndBottom = g_bottom;
const CWnd& CWnd::wndTopMost = g_topMost;
const CWnd& CWnd::wndNoTopMost = g_noTopMost;

namespace skarn::afx {
// Each thread has its own map, created on first use, so a window's object is found only on the
// thread that looks it up in its own map.
HandleMap<HWND, CWnd>& windows() {
  thread_local HandleMap<HWND, CWnd> map;
  return map;
}
// The window being created by CWnd::CreateEx on this thread, attached at its first message.
thread_local CWnd* t_creating = nullptr;
// The messages being handled on this thread (innermost last), for Default().
thread_local std::vector<MSG> t_messages;
}  // namespace skarn::afx

using skarn::afx::t_creating;
using skarn::afx::t_messages;
using skarn::afx::windows;

namespace {

// Registered by defaultClass and used when PreCreateWindow is given no class name.
const char kAfxWndClass[] = "AfxWnd";

// The WM_CTLCOLOR* messages are contiguous, and the offset from the first is the control type:
// WM_CTLCOLORSTATIC minus WM_CTLCOLORMSGBOX is 6, which is CTLCOLOR_STATIC.
bool isControlColor(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// The control a notification to its parent comes from, when the message names one.
HWND notifyingChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) return lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
  // For these messages lParam is the control's handle; it is null for menus, accelerators and
  // standard scroll bars.
  if (message == WM_COMMAND || isControlColor(message) || message == WM_HSCROLL || message == WM_VSCROLL)
    return reinterpret_cast<HWND>(lParam);
  // A wParam of 0 means a menu item, which has no control window.
  if (message == WM_DRAWITEM && wParam) return reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
  // WM_MEASUREITEM carries no handle, so the control is found by its ID in the parent.
  if (message == WM_MEASUREITEM && wParam) return ::GetDlgItem(parent, static_cast<int>(wParam));
  return nullptr;
}

// Asks a command's update handler whether it is enabled (commands from menus and accelerators).
class CTestCmdUI : public CCmdUI {
 public:
  // Starts enabled, so a command with no update handler still runs.
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
};

// The window CreateEx is making joins its object before its first message, so WM_NCCREATE and
// WM_CREATE reach the object's message map whatever the window's class.
void attachCreatingWindow(HWND hwnd) {
  // Acts only while a CreateEx is pending and the window has no object yet. Clearing t_creating
  // before subclassing keeps windows created during the subclass step from taking this object.
  CWnd* wnd = t_creating;
  if (!wnd || CWnd::FromHandlePermanent(hwnd)) return;
  t_creating = nullptr;
  wnd->SubclassWindow(hwnd);
}

void installCreationHook() {
  // One flag per thread, matching the thread-local t_creating that the hook reads.
  thread_local bool installed = false;
  if (installed) return;
  installed = true;
  skarn::setWindowCreationHook(&attachCreatingWindow);
}

LPCTSTR defaultClass() {
  // The class is registered once per process, on the first call. If registration fails, every
  // later call returns nullptr.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kAfxWndClass;
    return ::RegisterClass(&wc) != 0;
  }();
  return registered ? kAfxWndClass : nullptr;
}

}  // namespace

// Keeps the outer pending window so that nested scopes can restore it.
skarn::afx::AttachNextWindow::AttachNextWindow(CWnd* wnd) : m_wnd(wnd), m_outer(t_creating) {
  installCreationHook();
  t_creating = wnd;
}

skarn::afx::AttachNextWindow::~AttachNextWindow() {
  // Restores the outer window only if this one was not consumed by an attachment.
  if (t_creating == m_wnd) t_creating = m_outer;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  // First message of a window that CreateEx is making: attach it now, so WM_NCCREATE and WM_CREATE
  // reach the object.
  if (!wnd && t_creating) {
    wnd = t_creating;
    t_creating = nullptr;
    wnd->Attach(hWnd);
  }
  // Windows with no object get the system's default processing.
  if (!wnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
  // Nested messages stack up here, so Default() always answers the innermost message.
  t_messages.push_back(MSG{hWnd, message, wParam, lParam, 0, {}});
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  t_messages.pop_back();
  // A handler of WM_NCDESTROY that did not call the base: finish here (the object may be gone
  // after PostNcDestroy, so only the map is asked whether it still is attached).
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  WNDCLASS existing{};
  // An existing class of that name is accepted as it is; its fields are not compared.
  if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  WNDCLASS wc = *lpWndClass;
  // A missing or default procedure is replaced so that the class's windows are routed through the
  // framework.
  if (!wc.lpfnWndProc || wc.lpfnWndProc == &::DefWindowProc) wc.lpfnWndProc = AfxWndProc;
  return ::RegisterClass(&wc) != 0;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static thread_local std::vector<std::string> names;
  char name[96];
  // The name encodes all four arguments, so identical calls share one class.
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  WNDCLASS wc{};
  wc.style = nClassStyle;
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name;
  if (!AfxRegisterClass(&wc)) return nullptr;
  // Returns the stored copy: the local buffer dies when the function returns.
  for (const auto& n : names)
    if (n == name) return n.c_str();
  names.emplace_back(name);
  return names.back().c_str();
}

CWnd::~CWnd() {
  // Only when this object owns the handle's map entry. Unsubclassing first restores the old
  // procedure, so the window's last messages never reach a half-destroyed object.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Destroyed while its window lives: the window goes too (its messages can no longer reach us).
    HWND h = m_hWnd;
    UnsubclassWindow();
    Detach();
    ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& map = windows();
  if (CWnd* w = map.lookup(hWnd)) return w;
  // Windows with no permanent object get a temporary one made by makeTemporaryWindow. A null
  // handle gives nullptr.
  return map.temporary(hWnd, [hWnd] { return skarn::afx::makeTemporaryWindow(hWnd); });
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  return hWnd ? windows().permanent(hWnd) : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
  // Fails on a null handle or when this object already holds a window.
  if (!hWndNew || m_hWnd) return FALSE;
  m_hWnd = hWndNew;
  windows().setPermanent(hWndNew, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  // The map entry is removed only if it names this object, so a stale object never drops another
  // object's entry.
  if (h && windows().permanent(h) == this) windows().removePermanent(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // PreSubclassWindow runs after attaching and before the procedure is swapped.
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // If the previous procedure is already AfxWndProc, no super procedure is saved, so DefWindowProc
  // falls to the system default instead of re-entering AfxWndProc.
  if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  // A null parent or a missing item gives FALSE.
  HWND control = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  WNDPROC super = *GetSuperWndProcAddr();
  // Puts back the saved procedure, if one was saved, before detaching.
  if (super && m_hWnd) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = defaultClass();
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  // Create always adds WS_CHILD.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes a position and a size: {10,20,110,70} gives x 10, y 20, width 100,
  // height 50. The ID travels in the menu slot, as child window IDs do.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // A refused creation still calls PostNcDestroy, so objects that clean themselves up there do
    // so as if destroyed.
    PostNcDestroy();
    return FALSE;
  }
  // The hook must be installed and t_creating set before CreateWindowEx, because the window's
  // first messages arrive during that call. outer preserves a creation already under way in an
  // enclosing handler.
  installCreationHook();
  CWnd* outer = t_creating;
  t_creating = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                            cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Restored only if no attachment consumed it.
  if (t_creating == this) t_creating = outer;
  // If neither the hook nor AfxWndProc attached the window, it is subclassed afterwards, and its
  // creation messages are missed. The result is TRUE only when this object holds the new handle.
  if (h && m_hWnd != h && !FromHandlePermanent(h)) SubclassWindow(h);
  return h && m_hWnd == h;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // The object stays attached until WM_NCDESTROY reaches it.
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // Walks from the message's window up its parents; windows with no object are skipped. hWndStop
  // is the last window tried.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

const MSG* CWnd::GetCurrentMessage() {
  return t_messages.empty() ? nullptr : &t_messages.back();
}

LRESULT CWnd::Default() {
  // Outside any dispatched message there is nothing to forward, so the result is 0.
  const MSG* m = GetCurrentMessage();
  return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's previous procedure, if one was saved; otherwise the system default.
  if (WNDPROC super = *GetSuperWndProcAddr()) return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // A null header is left unhandled.
    return header && OnNotify(wParam, lParam, pResult);
  }
  // The sending control gets the first chance (reflection) before this window's map, unless the
  // sender is this window itself.
  if (HWND child = notifyingChild(m_hWnd, message, wParam, lParam); child && child != m_hWnd) {
    if (CWnd* c = FromHandlePermanent(child); c && c->OnChildNotify(message, wParam, lParam, pResult))
      return TRUE;
  }
  // Every WM_CTLCOLOR* message finds the single WM_CTLCOLOR entry; id carries the control type.
  UINT lookup = isControlColor(message) ? WM_CTLCOLOR : message;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup);
  if (!entry) return FALSE;
  UINT id = isControlColor(message) ? message - WM_CTLCOLORMSGBOX : 0;
  skarn::afx::Call call{message, wParam, lParam, id, nullptr, 0};
  if (!CallEntry(*entry, call)) return FALSE;
  *pResult = call.result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  // No control handle means a menu or an accelerator; accelerators carry code 1, which is replaced
  // by CN_COMMAND.
  if (!control) {
    // Menus and accelerators: a command whose update handler disables it does nothing.
    CTestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command is swallowed and reported as handled, so it does not fall to the default
    // procedure.
    if (!state.m_bEnabled) return TRUE;
    code = CN_COMMAND;
  } else if (control != m_hWnd) {
    if (CWnd* child = FromHandlePermanent(control);
        child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
      return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (CWnd* child = FromHandlePermanent(header->hwndFrom);
      child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
    return TRUE;
  skarn::afx::NotifyArgs args{header, pResult};
  // The dispatch code packs the notification code in the low word and WM_NOTIFY in the high word.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)),
                  &args, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    // The qualified call searches only this object's own map, skipping any overriding routing.
    // Reflected codes are offset by WM_REFLECT_BASE.
    return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                                nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT ignored = 0;
    // OnCommand passes a null pResult, so a local absorbs the handler's answer.
    skarn::afx::NotifyArgs args{header, pResult ? pResult : &ignored};
    return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)),
                                &args, nullptr);
  }
  UINT reflected = WM_REFLECT_BASE + (isControlColor(message) ? WM_CTLCOLOR : message);
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(reflected);
  if (!entry) return FALSE;
  UINT id = isControlColor(message) ? message - WM_CTLCOLORMSGBOX : 0;
  skarn::afx::Call call{message, wParam, lParam, id, nullptr, 0};
  if (!CallEntry(*entry, call)) return FALSE;
  // A colour handler answering no brush lets the parent answer.
  if (isControlColor(message) && call.result == 0) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) const {
  SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  // Visits the direct children in z-order.
  for (HWND child = ::GetTopWindow(hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!bOnlyPerm) {
      ::SendMessage(child, message, wParam, lParam);
    } else if (CWnd* w = FromHandlePermanent(child)) {
      // Straight to the object: the window may have a procedure other than the framework's.
      skarn::afx::t_messages.push_back(MSG{child, message, wParam, lParam, 0, {}});
      w->WindowProc(message, wParam, lParam);
      skarn::afx::t_messages.pop_back();
    }
    // A handler may have destroyed the child, so the recursion checks that it still exists.
    if (bDeep && ::IsWindow(child))
      SendMessageToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD style = GetStyle();
  DWORD next = (style & ~remove) | add;
  // FALSE when no bit changes; SetWindowPos is then not called either.
  if (style == next) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(next));
  // Nonzero flags (such as SWP_FRAMECHANGED) make the system apply the new style without moving,
  // sizing or activating the window.
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  DWORD style = GetExStyle();
  DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(next));
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

// The RECT is treated as two POINTs, (left, top) and (right, bottom), and each is converted.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect area;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child centres in its parent's client area, which is also the coordinate space SetWindowPos
  // uses for it.
  if (GetStyle() & WS_CHILD) {
    around = ::GetParent(m_hWnd);
    ::GetClientRect(around, &area);
  } else if (around && ::IsWindowVisible(around) && !::IsIconic(around)) {
    ::GetWindowRect(around, &area);  // an owner out of sight (a hidden window) leaves the screen's centre
  }
  CRect me;
  GetWindowRect(&me);
  // Work area 0..1000 wide with a 200-wide window gives x = 0 + (1000 - 200) / 2 = 400.
  int x = area.left + (area.Width() - me.Width()) / 2;
  int y = area.top + (area.Height() - me.Height()) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLength(m_hWnd);
  // One extra character for the terminator; c_str stops the copy at the first NUL.
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowText(m_hWnd, buffer.data(), n + 1);
  text = buffer.c_str();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  text.Empty();
  if (!item) return 0;
  // FromHandle may return a temporary object for an item that has none.
  CWnd::FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
  // The range is inclusive; the first checked button wins, and 0 means none is checked.
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return 0;
}

CWnd* CWnd::GetTopLevelParent() const {
  return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, not at this window, and skips parents that have no object or are not
  // frames.
  for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return frame;
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  auto* frame = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  if (!frame) frame = GetParentFrame();
  while (frame && frame->GetParentFrame()) frame = frame->GetParentFrame();
  return frame;
}

CWnd* CWnd::GetParentOwner() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  // A null caption uses the application name, or an empty string when there is no application.
  if (!caption) caption = AfxGetApp() ? AfxGetApp()->m_pszAppName : "";
  return ::MessageBox(m_hWnd, text, caption, type);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  CCmdUI state;
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
    state.m_pOther = FromHandle(child);
    // Only push buttons and check boxes take command states.
    if (!(::SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) continue;
    state.DoUpdate(target, disableIfNoHandler);
  }
}

// Default handlers: the window's previous procedure.
int CWnd::OnCreate(LPCREATESTRUCT) {
  return static_cast<int>(Default());
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnNcDestroy() {
  Default();
  // Destroying the thread's main window ends its message loop with exit code 0.
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // Detach must come before PostNcDestroy, which may delete the object. AfxWndProc then finds no
  // map entry and does not repeat the clean-up.
  Detach();
  m_pfnSuper = nullptr;
  PostNcDestroy();
}
void CWnd::OnPaint() {
  Default();
}
void CWnd::OnNcPaint() {
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  return static_cast<BOOL>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
  return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnTimeChange() {
  Default();
}
void CWnd::OnSettingChange(UINT, LPCTSTR) {
  Default();
}
void CWnd::OnWinIniChange(LPCTSTR) {
  Default();
}
void CWnd::OnSysColorChange() {
  Default();
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
  Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
  Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
  Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
  Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
  Default();
}
BOOL CWnd::OnQueryEndSession() {
  // The system default answers nonzero, allowing the session to end.
  return static_cast<BOOL>(Default());
}
void CWnd::OnEndSession(BOOL) {
  Default();
}
UINT CWnd::OnGetDlgCode() {
  return static_cast<UINT>(Default());
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
  Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
  Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
  Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
  return static_cast<int>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
  return Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}
void CWnd::OnCancelMode() {
  Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
  Default();
}
void CWnd::OnEnable(BOOL) {
  Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
  Default();
}
