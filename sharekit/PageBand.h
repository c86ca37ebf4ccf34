// The header band of a record sheet's page (the event and task sheets): a themed band across the
// top of the page's frame control, with a title centred on it in the header font.
#pragma once

#include "platform/mfc/MFC.h"

// Paints the band of `page` above its frame control `frameId` with `title` (drawn with
// DT_CENTER | DT_VCENTER | DT_SINGLELINE and `extraFormat`). The frame's rectangle, in the page's
// client coordinates, goes to `frame` when given. False, painting nothing, when the page has no
// such control.
bool PaintPageBand(CWnd& page, CDC& dc, UINT frameId, LPCSTR title, UINT extraFormat = 0,
                   CRect* frame = nullptr);
