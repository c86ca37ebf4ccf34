/*
 * Computes each alarm dialog's position from the previous one. A position of (0, 0) means no
 * dialog is open, and the next one goes to (80, 80). Diagonal 50-pixel steps continue while they
 * stay inside the limits. Past the limits, a new run starts at a column or row that advances by
 * 100.
 */
#include "alerts/alertapp/CAlarmDialogCascade.h"

POINT CAlarmDialogCascade::Next(int workWidth, int workHeight) {
  if (m_position.x == 0 && m_position.y == 0) {
    m_position = {80, 80};
    return m_position;
  }
  const LONG right = workWidth - 200;
  const LONG bottom = workHeight - 230;
  if (m_position.y < bottom && m_position.x < right) {
    m_position.x += 50;
    m_position.y += 50;
    return m_position;
  }
  if (m_row != 0) {
    m_row += 100;
    if (m_row >= bottom) {
      m_row = 0;
      m_column = 0;
    }
  } else {
    m_column += 100;
    if (m_column >= right) {
      m_row = 100;
      m_column = 30;
    }
  }
  m_position = {m_column, m_row};
  return m_position;
}
