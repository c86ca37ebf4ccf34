// The factories of the day pane (100) and the week pane (101).
#include "agendo/views/DatePaneFactory.h"

void RegisterDayAndWeekPanes() {}
