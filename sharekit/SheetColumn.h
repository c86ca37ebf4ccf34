// The column of buttons and category controls at the right of the record sheets (the event and
// task sheets): the steps both sheets take to lay it out.
#pragma once

#include <initializer_list>

#include "platform/mfc/MFC.h"

// Moves and sizes, or shows or hides, the control `id` of parent when there is one.
void PlaceIfThere(CWnd& parent, int id, int x, int y, int cx, int cy);
void ShowIfThere(CWnd& parent, int id, bool show);
// Narrows the sheet's tab strip by the room the column needs, at most `most` pixels and never more
// than the active page leaves free beside it; answers by how much.
int NarrowTabStrip(CPropertySheet& sheet, int most);
// The width of the widest caption among the controls `ids`, in the OK button's font.
int WidestCaption(CWnd& parent, std::initializer_list<int> ids);
// Gives the controls `ids` the OK button's font and puts them in that order for the Tab key.
void ChainControls(CWnd& parent, std::initializer_list<int> ids);
