/*
 * Builds the grid's popup menus from static item tables instead of menu resources, and shows one
 * when the right button is released. itemsOf maps a menu id to its table, and LoadGridMenu turns
 * that table into a popup, with each id 0 entry becoming a separator. OnRButtonUp chooses the
 * event menu when the pointer is over an event, or the new-event menu over an empty place in the
 * hours. It stores the click point in m_contextPoint so that OnNewEventAtPoint and OnPasteAtPoint
 * later act where the menu was opened.
 */
#include "agendo/views/GridMenus.h"

#include <vector>

#include "agendo/data/CDateEvent.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "outside/tuvoui/PimMenus.h"

namespace {

// One entry of a menu table; a zero id makes a separator and its text is not read.
struct Item {
  UINT id;  // 0: a separator
  const char* text;
};

// Returns a reference to function-local statics, so it stays valid after the call; an unknown id
// gets the empty list, which LoadGridMenu reports as FALSE.
const std::vector<Item>& itemsOf(UINT menu) {
  static const std::vector<Item> event = {
      {32904, "&Delete"}, {6679, "Ed&it Event..."},       {32848, "Repeat..."},
      {32861, "Note..."}, {32860, "&Change Category..."}, {32826, "F&orward as vCal..."}};
  // The same entries as the event menu, less the Change Category item.
  static const std::vector<Item> eventNoCategory = {{32904, "&Delete"},
                                                    {6679, "Ed&it Event..."},
                                                    {32848, "Repeat..."},
                                                    {32861, "Note..."},
                                                    {32826, "F&orward as vCal..."}};
  static const std::vector<Item> newEvent = {{ID_GRID_NEW_EVENT, "&New Event..."}};
  static const std::vector<Item> edit = {{57643, "&Undo"},  {0, nullptr},
                                         {57635, "Cu&t"},   {57634, "&Copy"},
                                         {57637, "&Paste"}, {32904, "&Delete"},
                                         {0, nullptr},      {32901, "Select &All"},
                                         {0, nullptr},      {ID_EDIT_EVENT_PROPERTIES, "Ed&it Event..."}};
  static const std::vector<Item> none;
  switch (menu) {
    case IDM_EVENT_PROPERTIES:
      return event;
    case IDM_EVENT_PROPERTIES_NO_CATEGORY:
      return eventNoCategory;
    case IDM_GRID_NEW_EVENT:
      return newEvent;
    case IDM_EDIT_POPUP:
      return edit;
    default:
      return none;
  }
}

}  // namespace

BOOL LoadGridMenu(UINT id, CMenu* menu) {
  const std::vector<Item>& items = itemsOf(id);
  // The empty check comes first, so an unknown id leaves the menu uncreated; the results of
  // AppendMenu are not checked.
  if (items.empty() || !menu->CreatePopupMenu()) return FALSE;
  for (const Item& item : items)
    if (item.id)
      menu->AppendMenu(MF_STRING, item.id, item.text);
    else
      menu->AppendMenu(MF_SEPARATOR);
  return TRUE;
}

// ---- the grid's context menu

void CEventGrid::OnRButtonUp(UINT flags, CPoint point) {
  m_pressed = FALSE;
  m_pressedEvent = nullptr;
  // A selected event that the right click missed (a negative hit test) is deselected first, so the
  // menu concerns what lies under the pointer.
  if (m_selected && m_selected->IsSelected() && m_selected->HitTest(point) < 0)
    SelectEvent(nullptr, kSelectRedraw);
  // Without a parent frame, the top-level parent takes the menu's commands.
  CWnd* frame = GetParentFrame();
  if (!frame) frame = GetTopLevelParent();
  CMenu menu;
  if (CDateEvent* event = eventAt(point, nullptr)) {
    // Set only over an event; every other path leaves it null from the reset above.
    m_pressedEvent = event;
    if (event != m_selected) SelectEvent(event, kSelectMark | kSelectRedraw);
    CDateTable* table = m_pane ? m_pane->GetDateTable() : nullptr;
    // A table whose data format is 0 gets menu 6500 with Change Category; any other format gets
    // 6812 without it.
    const UINT id =
        table && table->GetDataFormat() != 0 ? IDM_EVENT_PROPERTIES_NO_CATEGORY : IDM_EVENT_PROPERTIES;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The event menu opens 2 pixels right of and below the pointer, while the empty-place menu
    // opens at the pointer itself.
    if (LoadGridMenu(id, &menu))
      HandlePimContextMenu(&menu, frame, frame, screen.x + 2, screen.y + 2, kDateMenuCreator, 1);
  } else if (point.x > kRulerWidth && point.y > m_headerHeight) {
    // A click outside every column (null) still gets the menu; only a column that refuses events
    // beeps.
    CDayColumn* column = ColumnAt(point);
    if (column && !column->AcceptsEvents()) {
      MessageBeep(static_cast<UINT>(-1));
    } else {
      // Kept in client coordinates for the new-event and paste commands that this menu may send.
      m_contextPoint = point;
      CPoint screen = point;
      ClientToScreen(&screen);
      if (LoadGridMenu(IDM_GRID_NEW_EVENT, &menu))
        HandlePimContextMenu(&menu, frame, frame, screen.x, screen.y, kDateMenuCreator, 0);
    }
  }
  // Reached on every path, whether or not a menu was shown.
  CWnd::OnRButtonUp(flags, point);
}

void CEventGrid::OnNewEventAtPoint() {
  // Uses the column under the point stored by the last context menu on an empty place, not the
  // current mouse position.
  CreateEventAt(ColumnAt(m_contextPoint), m_contextPoint, TRUE);
}

void CEventGrid::OnPasteAtPoint() {
  PasteEventAt(m_contextPoint);
}
