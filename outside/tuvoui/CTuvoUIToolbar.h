// The component toolbar: a column of large (or small) buttons, one per component, drawn in the
// theme's colours. A click on a button makes it the current button (unless it never is) and sends
// WM_COMMAND with its command id to the parent. The layout (order, hidden buttons, image size) is
// kept as a text (README: toolbar layout); a damaged text restores the default layout.
//
// Button indexes of GetButtonRect and GetButtonPtr count the visible buttons in display order.
#pragma once

#include <memory>
#include <vector>

#include "outside/tuvoui/CTuvoUIToolbarButton.h"
#include "platform/mfc/MFC.h"

constexpr UINT TUVO_TOOLBAR_ID = 0xE001;

class CTuvoUIToolbar : public CWnd {
 public:
  CTuvoUIToolbar() = default;
  ~CTuvoUIToolbar() override;

  // Creates the control (window name "TuvoUIToolBar" as callers give it) as a child of `parent`.
  BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Takes over the button (owned from now on); it goes to the end of the display order.
  BOOL AddButton(CTuvoUIToolbarButton* button);
  // Makes the button at `index` (of all buttons, in the order they were added) the current one.
  // FALSE for an index out of range or a button that never becomes current.
  BOOL SetCurrentButton(int index, BOOL redraw);
  // The same for the button of that creator; with `makeVisible` a hidden button is shown first.
  BOOL SetCurrentButtonByCreator(DWORD creator, BOOL redraw, BOOL makeVisible);
  // The index of the current button, -1 without one.
  int GetCurrentButton() const { return m_current; }
  int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }

  CString GetLayout() const;
  // Applies a layout text; a damaged one restores the default layout (every button visible, in the
  // order they were added, large images) and the result is FALSE.
  BOOL RestoreLayout(LPCTSTR layout);
  void SetLargeImages(BOOL large);
  BOOL HasLargeImages() const { return m_bLarge; }

  int GetVisibleButtonCount() const;
  BOOL GetButtonRect(int visibleIndex, RECT* rect) const;
  CTuvoUIToolbarButton* GetButtonPtr(int visibleIndex) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void DrawButton(CDC& dc, CTuvoUIToolbarButton& button, const CRect& rect, bool current);
  void Click(CPoint point);
  // The command of the button at a client point, 0 where there is none.
  UINT CommandAt(CPoint point) const;
  // The mouse moved over the bar, or (a check on the timer) may have left it: the frame's status
  // bar shows the prompt of the button under the mouse, and its idle text once there is none.
  void TrackPointedButton();
  int ButtonHeight() const;
  std::vector<int> VisibleOrder() const;
  void RestoreDefaultLayout();
  int IndexOfCreator(DWORD creator) const;
  // Buttons of one creator are told apart by their rank among that creator's buttons (from 1).
  int OccurrenceOf(int index) const;
  int IndexOf(DWORD creator, int occurrence) const;

  std::vector<std::unique_ptr<CTuvoUIToolbarButton>> m_buttons;  // in the order they were added
  std::vector<int> m_order;                                      // display order (indexes)
  int m_current = -1;
  UINT m_nPointedCommand = 0;  // the command of the button under the mouse, 0 when none
  BOOL m_bLarge = TRUE;
};
