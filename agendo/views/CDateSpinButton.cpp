/*
 * Turns the up-down control's position-change notification into a message posted to its parent,
 * carrying the control's id and the step.
 */
#include "agendo/views/CDateSpinButton.h"

BEGIN_MESSAGE_MAP(CDateSpinButton, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

void CDateSpinButton::OnDeltaPos(NMHDR* header, LRESULT* result) {
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  // Without a parent nothing is posted; the zero result still lets the step apply.
  if (CWnd* parent = GetParent())
    parent->PostMessage(WM_DATESPIN_DELTA, static_cast<WPARAM>(GetDlgCtrlID()),
                        static_cast<LPARAM>(step->iDelta));
  *result = 0;
}
