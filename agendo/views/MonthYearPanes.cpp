// The factories of the month pane (102) and the year pane (103).
#include "agendo/views/DatePaneFactory.h"

void RegisterMonthAndYearPanes() {}
