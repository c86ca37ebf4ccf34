// The colours, icons and fonts the event boxes are drawn with. The default look takes them from the
// desktop's theme (the outside UI library); SetEventLook replaces it.
#pragma once
#include "platform/base/Base.h"
#include "platform/mfc/CDC.h"

class IEventLook {
 public:
  virtual ~IEventLook() = default;
  // The event shade (element 50) and its light, dark and text colours, changed in brightness by
  // `change` (-32 for a selected event).
  virtual COLORREF GetShadeFill(int change) const = 0;
  virtual COLORREF GetShadeLight(int change) const = 0;
  virtual COLORREF GetShadeDark(int change) const = 0;
  virtual COLORREF GetShadeText(int change) const = 0;
  // The look of a private event while private records are masked.
  virtual void DrawMaskedPrivate(CDC* dc, const RECT& rect) const = 0;
  // The size of an icon bitmap (5160, 5163, 102, 5154, 5162, 6655, 5134, 108) and its drawing.
  virtual SIZE GetIconSize(UINT bitmapId) const = 0;
  virtual void DrawIcon(CDC* dc, UINT bitmapId, int x, int y) const = 0;
  // The desktop's user-interface font name.
  virtual CString GetUiFontName() const = 0;
};

// The look in use (never null) and its replacement (null restores the theme's look).
IEventLook* GetEventLook();
void SetEventLook(IEventLook* look);
