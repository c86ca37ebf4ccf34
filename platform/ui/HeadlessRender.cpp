// Rendering a window of the headless display to a PNG file.
#include "platform/ui/Headless.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

// Pending painting is flushed first. The window's screen rectangle, frame included, is made
// relative to its top-level window so the PNG is that part of the top-level surface. The lock is
// held only for the lookups, not while the file is written.
bool Headless::renderToPng(HWND hwnd, const std::string& path) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) return false;
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  auto& wm = WindowManager::get();
  std::shared_ptr<PixelBuffer> surface;
  RECT part;
  {
    UiLock lock(wm.mutex());
    Window* t = wm.find(top);
    Window* w = wm.find(hwnd);
    if (!t || !w) return false;
    surface = surfaceOfLocked(*t);
    RECT topRect = windowRectOnScreen(wm, *t);
    part = windowRectOnScreen(wm, *w);
    OffsetRect(&part, -topRect.left, -topRect.top);
  }
  return surface->writePng(path, part.left, part.top, part.right - part.left, part.bottom - part.top);
}

}  // namespace skarn
