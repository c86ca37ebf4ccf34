// The details card right of the To Do list: the selected record as a heading (its description),
// "To Do n of m", its category, rows for completion, due date, priority and categories, and its
// note. A private record shows the masked card while private records are masked.
#pragma once

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CTuvoUICard.h"

class CTodoCard : public CTuvoUICard {
 public:
  CTodoCard() = default;
  ~CTodoCard() override = default;

  BOOL CreateCard(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Shows one record (null clears the card); itemIndex and itemCount give its place in the list.
  // Always 1.
  int ShowRecord(CTodoRecord* record, CTodoTable* table, int itemIndex, int itemCount, BOOL masked);
};
