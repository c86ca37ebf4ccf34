// How the Date Book view makes its panes: one factory per view key (100 day, 101 week, 102 month,
// 103 year). The view asks CreateDatePane on every pane switch; a key without a factory gives no
// pane (the view then runs without one). RegisterDatePanes installs the module's panes: the day and
// week panes through RegisterDayAndWeekPanes (DayWeekPanes.cpp), the month and year panes through
// RegisterMonthAndYearPanes (MonthYearPanes.cpp). Tests install panes of their own.
#pragma once

#include <functional>

#include "platform/base/Base.h"

class CDatePane;
class CDateView;
class CDbCatMgr;
class CWnd;

// Makes the pane with the view as parent window, the view and the document's category manager;
// the pane creates its window in its constructor and deletes itself with it. Null on failure.
using DatePaneFactory = std::function<CDatePane*(CWnd* parent, CDateView* view, CDbCatMgr* categories)>;

// Installs (or, with an empty factory, removes) the factory of a view key.
void SetDatePaneFactory(int viewKey, DatePaneFactory factory);
CDatePane* CreateDatePane(int viewKey, CWnd* parent, CDateView* view, CDbCatMgr* categories);

// The module's own panes.
void RegisterDatePanes();
void RegisterDayAndWeekPanes();
void RegisterMonthAndYearPanes();
