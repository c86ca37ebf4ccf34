// Placeholder drawing hooks until the drawing layer lands.
#include "platform/ui/WindowOps.h"

namespace skarn {

HDC openWindowDC(HWND, bool, const Region*) {
  return reinterpret_cast<HDC>(static_cast<uintptr_t>(0x20000));
}
void closeWindowDC(HDC) {}
void eraseWithClassBrush(HWND, HDC) {}
void drawDefaultFrame(HWND) {}
HBRUSH defaultControlColour(UINT, HDC) {
  return nullptr;
}
const Region* regionOfHandle(HRGN) {
  return nullptr;
}
void setRegionOfHandle(HRGN, const Region&) {}

}  // namespace skarn
