/*
 * Keeps a per-thread map from menu handles to CMenu wrappers. Attach registers the object as the
 * handle's permanent wrapper, Detach unregisters it only when it is that wrapper, and FromHandle
 * returns the registered wrapper or makes a temporary one. DestroyMenu detaches before destroying,
 * so this object's entry is gone before the menu is.
 */
#include "platform/mfc/CMenu.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/HandleMap.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace skarn::afx {
HandleMap<HMENU, CMenu>& menus() {
  thread_local HandleMap<HMENU, CMenu> map;
  return map;
}
}  // namespace skarn::afx

CMenu* CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  auto& map = skarn::afx::menus();
  if (CMenu* m = map.lookup(h)) return m;
  return map.temporary(h, [h] {
    auto m = std::make_unique<CMenu>();
    m->m_hMenu = h;
    return m;
  });
}

BOOL CMenu::Attach(HMENU h) {
  // A handle already held is replaced, not destroyed and not unregistered here.
  if (!h) return FALSE;
  m_hMenu = h;
  skarn::afx::menus().setPermanent(h, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h && skarn::afx::menus().permanent(h) == this) skarn::afx::menus().removePermanent(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::LoadMenu(LPCTSTR name) {
  return Attach(::LoadMenu(AfxFindResourceHandle(name, RT_MENU), name));
}

BOOL CMenu::DestroyMenu() {
  HMENU h = Detach();
  return h ? ::DestroyMenu(h) : FALSE;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // Labels longer than 511 characters are cut short; the buffer starts zeroed, so a failed call
  // yields an empty text.
  char buffer[512]{};
  int n = ::GetMenuString(m_hMenu, item, buffer, sizeof buffer, flags);
  text = buffer;
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  // The reserved argument is 0, and a null owner passes a null window.
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
