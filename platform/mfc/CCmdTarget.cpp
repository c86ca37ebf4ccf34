/*
 * Routes commands and messages through static entry tables chained from each class to its base,
 * and applies update handlers' answers to menu items and controls. OnCmdMsg splits the look-up
 * code into message and notification code, walks the maps from the most derived class, and calls
 * or reports the first matching thunk. CCmdUI::DoUpdate runs an update handler through OnCmdMsg,
 * and its setters change the menu item by position or the window in m_pOther.
 */
#include "platform/mfc/CCmdTarget.h"

#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr, nullptr}};

// The message a command look-up code stands for, and the notification code in it.
UINT messageOf(int nCode) {
  UINT message = HIWORD(static_cast<UINT>(nCode));
  // CN_UPDATE_COMMAND_UI is -1, whose high word 0xFFFF would read as a message number; it maps to
  // WM_COMMAND with code 0xFFFF, the low word that entries made with that code keep.
  return message == 0 || nCode == CN_UPDATE_COMMAND_UI ? WM_COMMAND : message;
}
WORD codeOf(int nCode) {
  return LOWORD(static_cast<UINT>(nCode));
}

bool entryMatches(const AFX_MSGMAP_ENTRY& e, UINT message, WORD code, UINT nID) {
  return e.nMessage == message && LOWORD(e.nCode) == code && nID >= e.nID && nID <= e.nLastID;
}
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP map = {nullptr, kNoEntries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = messageOf(nCode);
  WORD code = codeOf(nCode);
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
      // The derived class's map is searched first, so its entry hides a base entry for the same id
      // and code.
      if (!entryMatches(*e, message, code, nID)) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pfn = e->pfn;
        return TRUE;
      }
      skarn::afx::Call call{message, 0, 0, nID, pExtra, 0};
      // The first match decides: a declined _EX handler returns FALSE without trying later entries
      // or base maps.
      return e->pfn(this, call) ? TRUE : FALSE;
    }
  }
  return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
      // Registered-message entries carry a placeholder number and match through their variable;
      // message 0 never matches such an entry.
      if (e->pnRegistered ? *e->pnRegistered == message && message != 0 : e->nMessage == message) return e;
    }
  }
  return nullptr;
}

void CCmdTarget::BeginWaitCursor() {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
void CCmdTarget::EndWaitCursor() {
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
void CCmdTarget::RestoreWaitCursor() {
  BeginWaitCursor();
}

// CCmdUI

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (!m_pSubMenu)
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  } else if (m_pOther) {
    // A button losing its enabled state while it has the focus hands the focus on first.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      if (HWND parent = ::GetParent(m_pOther->m_hWnd)) ::SendMessage(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set even when nothing changed, so DoUpdate can tell that a handler called Enable.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (!m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu) {
    if (!m_pSubMenu)
      m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, bOn ? m_nIndex : m_nIndex + 1, MF_BYPOSITION);
    if (!bOn) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    return;
  }
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (!lpszText) lpszText = "";
  if (m_pMenu) {
    if (m_pSubMenu) return;
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    // These flags would stop the item being a string item, so they are dropped while the rest of
    // its state is kept.
    state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther) {
    CString current;
    m_pOther->GetWindowText(current);
    if (current != lpszText) m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and ignored items
  // Cleared before the handler runs, so only its own Enable call counts below.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // With handler info the look-up only reports whether a command handler exists; nothing runs.
    BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(hasHandler);
  }
  return handled;
}

// CWaitCursor

CWaitCursor::CWaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() {
  SetCursor(m_previous ? m_previous : LoadCursor(nullptr, IDC_ARROW));
}
void CWaitCursor::Restore() {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
