// The factories of the day pane (100) and the week pane (101).
#include "agendo/views/CDateView.h"
#include "agendo/views/CDayPane.h"
#include "agendo/views/CWeekPane.h"
#include "agendo/views/DatePaneFactory.h"

namespace {

template <class Pane>
DatePaneFactory paneFactory() {
  return [](CWnd* parent, CDateView* view, CDbCatMgr* categories) -> CDatePane* {
    auto* pane = new Pane(parent, view, categories);
    if (pane->m_hWnd) return pane;  // deletes itself with its window
    delete pane;
    return nullptr;
  };
}

}  // namespace

void RegisterDayAndWeekPanes() {
  SetDatePaneFactory(kDateViewDay, paneFactory<CDayPane>());
  SetDatePaneFactory(kDateViewWeek, paneFactory<CWeekPane>());
}
