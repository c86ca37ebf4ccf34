// The first line of a printed record: the label (a time, a check mark's place ...) in the first
// font and the record's title in the second (bold) font. Label option 0 prints no label column.
#pragma once

#include "outside/tuvoui/CPrintLineItem.h"

class CRecHeaderPrintItem : public CPrintLineItem {
 public:
  CRecHeaderPrintItem(CFont* font, CFont* font2, int labelOption)
      : CPrintLineItem(font, font2, labelOption, FALSE) {}
};
