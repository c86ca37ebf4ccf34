// A push button that shows its bitmap on an ordinary button face: raised, sunken while pressed,
// with a focus rectangle, the disabled image (or a dimmed face) when disabled. The images are
// loaded as for any bitmap button (LoadBitmaps; the up and disabled images are used).
#pragma once

#include "outside/vdcmn50/CTuvoBitmapButton.h"

class COwnerDrawButton : public CTuvoBitmapButton {
  DECLARE_DYNAMIC(COwnerDrawButton)

 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};
