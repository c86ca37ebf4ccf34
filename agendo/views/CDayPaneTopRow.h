// The day pane's buttons after the event category combo: "Go to...", "Today" and the day cycle
// button (6662), which shows the pane's date and steps it by days or to a day of the week.
// Narrower than the row, the cycle button first shows the short date in a button just wide enough
// for it; then Today, then Go to are left out (the date picker does their work), the cycle button
// taking their place; last the cycle button itself. In Japanese the button shows the day of the
// week and keeps it.
#pragma once

#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoutility/CTimeTz.h"

class CDayPaneTopRow {
 public:
  // Takes over the pane's cycle button (its dialog item) with its menu of the days of the week.
  void Attach(CWnd* pane);
  // The date the cycle button shows and checks in its menu.
  void ShowDate(const CTimeTz& date);
  // Places the buttons on the row at `top`, after the category combo and within `client`.
  void Fit(const CRect& client, int top);
  CTuvoCycleButton& GetCycleButton() { return m_cycle; }

 private:
  void showText();
  // The cycle button's width: the full date's, or in the compact row just what the short date needs.
  int cycleWidth();

  CWnd* m_pane = nullptr;
  CTuvoCycleButton m_cycle;
  CTimeTz m_date;
  int m_fullWidth = 0;      // the cycle button's width with the full date
  BOOL m_bCompact = FALSE;  // the cycle button shows the short date
};
