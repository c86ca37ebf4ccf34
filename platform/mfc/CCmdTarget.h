// Objects that take commands and messages through message maps, and the command-state object
// (CCmdUI) that update handlers set.
//
// A class lists its handlers between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(); a look-up
// that finds nothing in a class's map goes on to its base class's map. Each entry holds a small
// function that unpacks the message and calls the member by name, so handlers keep their usual
// signatures and no member-pointer casts are needed.
#pragma once
#include "platform/base/Base.h"
#include "platform/ui/UI.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;

// Codes of the command look-up: CN_COMMAND for commands, CN_UPDATE_COMMAND_UI for state queries;
// any other code is a control notification. The high word of the code given to OnCmdMsg names
// the message (0: WM_COMMAND).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// Sent by the framework while idle so windows can update the state of their command items.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;
// The WM_CTLCOLOR... message number the framework uses for all of them, and their kinds.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3,
               CTLCOLOR_DLG = 4, CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;

namespace skarn::afx {
// One message as a handler entry sees it.
struct Call {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT commandId;  // the command or control id (commands, notifications)
  void* extra;     // CCmdUI* for update handlers, NotifyArgs* for WM_NOTIFY
  LRESULT result;  // what the window procedure returns
};
struct NotifyArgs {
  NMHDR* header;
  LRESULT* result;
};
// Calls the member; false when the handler declined (the ..._EX forms).
using Thunk = bool (*)(CCmdTarget* target, Call& call);
}  // namespace skarn::afx

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // WM_COMMAND, WM_NOTIFY, a window message, or 0 at the end
  UINT nCode;                // notification code (WM_COMMAND, WM_NOTIFY)
  UINT nID;                  // first id
  UINT nLastID;              // last id (ranges)
  const UINT* pnRegistered;  // the registered message's variable (ON_REGISTERED_MESSAGE)
  skarn::afx::Thunk pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  skarn::afx::Thunk pfn;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    typedef theClass ThisClass;                       \
    typedef baseClass TheBaseClass;                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                   \
  { 0, 0, 0, 0, nullptr, nullptr }                                                          \
  }                                                                                         \
  ;                                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
  return &messageMap;                                                                       \
  }

// Entry helpers: `body` sees `self` (ThisClass*) and `c` (skarn::afx::Call&).
#define SKARN_AFX_ENTRY(msg, code, id, last, reg, body)                     \
  {msg,                                                                     \
   static_cast<UINT>(code),                                                 \
   static_cast<UINT>(id),                                                   \
   static_cast<UINT>(last),                                                 \
   reg,                                                                     \
   [](CCmdTarget* target, [[maybe_unused]] ::skarn::afx::Call& c) -> bool { \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);    \
     body                                                                   \
   }},
#define SKARN_AFX_VOID(msg, body) SKARN_AFX_ENTRY(msg, 0, 0, 0, nullptr, body; return true;)

// Commands and their state.
#define ON_COMMAND(id, memberFxn) \
  SKARN_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, self->memberFxn(); return true;)
#define ON_COMMAND_EX(id, memberFxn) \
  SKARN_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, return self->memberFxn(c.commandId) != 0;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  SKARN_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, self->memberFxn(c.commandId); return true;)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                          \
  SKARN_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, nullptr, \
                  self->memberFxn(static_cast<CCmdUI*>(c.extra));    \
                  return true;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                \
  SKARN_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, nullptr, \
                  self->memberFxn(static_cast<CCmdUI*>(c.extra));        \
                  return true;)

// Control notifications through WM_COMMAND.
#define ON_CONTROL(code, id, memberFxn) \
  SKARN_AFX_ENTRY(WM_COMMAND, code, id, id, nullptr, self->memberFxn(); return true;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  SKARN_AFX_ENTRY(WM_COMMAND, code, id, idLast, nullptr, self->memberFxn(c.commandId); return true;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)

// WM_NOTIFY.
#define ON_NOTIFY(code, id, memberFxn)                                       \
  SKARN_AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr,                          \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  self->memberFxn(n->header, n->result); return true;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                         \
  SKARN_AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                      \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  self->memberFxn(c.commandId, n->header, n->result); return true;)
#define ON_NOTIFY_EX(code, id, memberFxn)                                    \
  SKARN_AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr,                          \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  return self->memberFxn(c.commandId, n->header, n->result) != 0;)

#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                      \
  SKARN_AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                      \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  return self->memberFxn(c.commandId, n->header, n->result) != 0;)

// Notifications reflected back to the control that sent them.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                   \
  SKARN_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr,          \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  self->memberFxn(n->header, n->result); return true;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                \
  SKARN_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr,          \
                  auto* n = static_cast<::skarn::afx::NotifyArgs*>(c.extra); \
                  return self->memberFxn(n->header, n->result) != 0;)
#define ON_CONTROL_REFLECT(code, memberFxn) \
  SKARN_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, self->memberFxn(); return true;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  SKARN_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, return self->memberFxn() != 0;)
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
// Every WM_CTLCOLOR... reaches the control as WM_REFLECT_BASE + WM_CTLCOLOR with its CTLCOLOR_ kind.
#define ON_WM_CTLCOLOR_REFLECT()                       \
  SKARN_AFX_VOID(WM_REFLECT_BASE + WM_CTLCOLOR,        \
                 c.result = reinterpret_cast<LRESULT>( \
                     self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), c.commandId)))
#define ON_WM_DRAWITEM_REFLECT() \
  SKARN_AFX_VOID(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)))
#define ON_WM_MEASUREITEM_REFLECT()                \
  SKARN_AFX_VOID(WM_REFLECT_BASE + WM_MEASUREITEM, \
                 self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)))

// Window messages by number.
#define ON_MESSAGE(message, memberFxn) \
  SKARN_AFX_ENTRY(message, 0, 0, 0, nullptr, c.result = self->memberFxn(c.wParam, c.lParam); return true;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                            \
  SKARN_AFX_ENTRY(0xC000, 0, 0, 0, &nMessageVariable, c.result = self->memberFxn(c.wParam, c.lParam); \
                  return true;)
#define ON_THREAD_MESSAGE(message, memberFxn) \
  SKARN_AFX_ENTRY(message, 0, 0, 0, nullptr, self->memberFxn(c.wParam, c.lParam); return true;)

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Looks up nID/nCode in the message maps (see CN_COMMAND) and calls the handler. With
  // pHandlerInfo set, only says whether there is one (and fills it in).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Entry of the first map (this class, then its bases) for a window message; nullptr if none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
  // Calls the entry's handler on this object.
  bool CallEntry(const AFX_MSGMAP_ENTRY& entry, skarn::afx::Call& call) { return entry.pfn(this, call); }

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command item (menu item, button, bar pane) while update handlers run.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;
  CMenu* m_pParentMenu = nullptr;

  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target's update handler; with no handler and bDisableIfNoHndler, a command item
  // with no command handler either is disabled. Returns TRUE when a handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();

 private:
  HCURSOR m_previous;
};
