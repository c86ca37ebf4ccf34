// Menus built from the menu templates of resources.
#include <functional>

#include "platform/base/Resources.h"
#include "platform/ui/Menus.h"

// Reads a flat template depth first. A popup item's children follow it, and the item flagged end
// closes its list. The top list fills a menu bar.
HMENU LoadMenuIndirect(const skarn::res::MenuItem* items) {
  if (!items) return nullptr;
  // Builds one list from the template, returning past its last item.
  std::function<const skarn::res::MenuItem*(HMENU, const skarn::res::MenuItem*)> build =
      [&](HMENU into, const skarn::res::MenuItem* p) {
        while (true) {
          const skarn::res::MenuItem& t = *p++;
          // The template's end and help bits are never passed on to AppendMenu.
          UINT flags = t.flags & ~(skarn::res::menuFlag::end | skarn::res::menuFlag::help);
          if (t.flags & skarn::res::menuFlag::popup) {
            HMENU sub = CreatePopupMenu();
            // The recursion consumes the submenu's items and resumes after its last one.
            p = build(sub, p);
            AppendMenu(into, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), t.text);
          } else {
            // An item with neither text nor id becomes a separator.
            AppendMenu(into, flags | (!t.text && !t.id ? MF_SEPARATOR : 0), t.id, t.text);
          }
          if (t.flags & skarn::res::menuFlag::end) return p;
        }
      };
  HMENU bar = CreateMenu();
  build(bar, items);
  return bar;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResource(instance, name, RT_MENU);
  if (!found) return nullptr;
  return LoadMenuIndirect(
      static_cast<const skarn::res::MenuItem*>(LockResource(LoadResource(instance, found))));
}
