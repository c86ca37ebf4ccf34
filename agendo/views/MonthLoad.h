// The month load: the entries of the month grid's 42 day cells from the Date Book table, with the
// pane's category filter and hidden private records.
#pragma once
#include <array>

#include "agendo/views/CMonthCell.h"
#include "agendo/views/EventLoad.h"
#include "outside/tabula50/Tabula50.h"

using MonthCells = std::array<CMonthCell, 42>;

// Fills the cells (their dates already set, their entry lists empty) with the events of the
// window from the first cell's day at 00:00 to the last cell's day at 23:59:59, clamped to
// 1970..2031. Plain events show on their start day and as continued lines on every later day they
// reach; each occurrence of a series on its start day, and an occurrence that ends on a later day
// as continued lines on the days after it began. Entries whose day lies outside the grid are not
// kept. Deleted and archived records never show.
void LoadMonthEntries(CDateTable* table, const EventLoadFilter& filter, MonthCells& cells);

// The cell of a local calendar day, -1 outside the grid.
int MonthCellOf(const MonthCells& cells, int year, int month, int day);
