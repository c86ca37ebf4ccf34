// A field line of a printed record: label and text in the first font (the label in the second, bold,
// font with the bold-label option); with spill-over a long text continues on the next page.
#pragma once

#include "outside/tuvoui/CPrintLineItem.h"

class CRecFieldPrintItem : public CPrintLineItem {
 public:
  CRecFieldPrintItem(CFont* font, CFont* font2, int labelOption, BOOL boldLabel, BOOL spillOver)
      : CPrintLineItem(boldLabel ? font2 : font, font, labelOption, spillOver) {}
};
