// Where the next alarm dialog opens: a cascade of 50-pixel steps from (80, 80), starting a new run
// when it would leave the work area (W - 200 wide, H - 230 high).
#pragma once

#include "platform/ui/WinUser.h"

class CAlarmDialogCascade {
 public:
  POINT Next(int workWidth, int workHeight);
  // The last open dialog closed: the next one opens at (80, 80) again (column and row stay).
  void Reset() { m_position = {0, 0}; }
  POINT Position() const { return m_position; }

 private:
  POINT m_position{0, 0};
  LONG m_column = -80;
  LONG m_row = 0;
};
