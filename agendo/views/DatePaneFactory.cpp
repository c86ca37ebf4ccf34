/*
 * Keeps one process-wide table from view key to pane factory: SetDatePaneFactory fills or clears
 * an entry, CreateDatePane calls the entry's factory, and RegisterDatePanes installs the module's
 * panes.
 */
#include "agendo/views/DatePaneFactory.h"

#include <map>

namespace {

std::map<int, DatePaneFactory>& factories() {
  static std::map<int, DatePaneFactory> table;
  return table;
}

}  // namespace

void SetDatePaneFactory(int viewKey, DatePaneFactory factory) {
  if (factory)
    factories()[viewKey] = std::move(factory);
  else
    factories().erase(viewKey);
}

CDatePane* CreateDatePane(int viewKey, CWnd* parent, CDateView* view, CDbCatMgr* categories) {
  const auto it = factories().find(viewKey);
  // An unknown key gives null without calling anything, and whatever the factory returns, null
  // included, is passed back unchanged.
  return it == factories().end() ? nullptr : it->second(parent, view, categories);
}

void RegisterDatePanes() {
  RegisterDayAndWeekPanes();
  RegisterMonthAndYearPanes();
}
