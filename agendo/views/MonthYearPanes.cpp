// The factories of the month pane (102) and the year pane (103).
#include <memory>

#include "agendo/views/CMonthPane.h"
#include "agendo/views/CYearPane.h"
#include "agendo/views/DatePaneFactory.h"

namespace {

// A pane deletes itself with its window; one whose window could not be made is deleted here.
template <class Pane>
CDatePane* makePane(CWnd* parent, CDateView* view, CDbCatMgr* categories) {
  auto pane = std::make_unique<Pane>(parent, view, categories);
  if (!pane->m_hWnd) return nullptr;
  return pane.release();
}

}  // namespace

void RegisterMonthAndYearPanes() {
  SetDatePaneFactory(102, &makePane<CMonthPane>);
  SetDatePaneFactory(103, &makePane<CYearPane>);
}
