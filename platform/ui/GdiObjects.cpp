/*
 * Owns every GDI object and device context in one process-wide table: objects live in a map of
 * shared pointers keyed by handle, DCs in a map of unique pointers, and both take handles from one
 * counter so the two kinds never share a value. The constructor creates the stock objects and
 * flags them so removing them leaves them in place, while stock() reads their handles by index.
 * Every method that touches the maps holds the one mutex.
 */
#include "platform/ui/GdiObjects.h"

#include <cstring>

#include "platform/ui/DeviceContext.h"

namespace skarn {

namespace {
GdiFont font(const char* face, int height, int weight) {
  GdiFont f;
  f.logFont.lfHeight = height;
  f.logFont.lfWeight = weight;
  std::strncpy(f.logFont.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}
}  // namespace

// Built on first use, with thread-safe initialisation guaranteed by the language, and kept for the
// life of the process.
GdiTable& GdiTable::get() {
  static GdiTable table;
  return table;
}

GdiTable::GdiTable() {
  auto solid = [](COLORREF c) { return GdiBrush{BS_SOLID, c, 0, nullptr, false}; };
  m_stockHandles[WHITE_BRUSH] = add(solid(0xFFFFFF), true);
  m_stockHandles[LTGRAY_BRUSH] = add(solid(0xC0C0C0), true);
  m_stockHandles[GRAY_BRUSH] = add(solid(0x808080), true);
  m_stockHandles[DKGRAY_BRUSH] = add(solid(0x404040), true);
  m_stockHandles[BLACK_BRUSH] = add(solid(0), true);
  m_stockHandles[NULL_BRUSH] = add(GdiBrush{BS_NULL, 0, 0, nullptr, false}, true);
  m_stockHandles[WHITE_PEN] = add(GdiPen{PS_SOLID, 1, 0xFFFFFF, false}, true);
  m_stockHandles[BLACK_PEN] = add(GdiPen{PS_SOLID, 1, 0, false}, true);
  m_stockHandles[NULL_PEN] = add(GdiPen{PS_NULL, 1, 0, false}, true);
  // The default bitmap has its own slot so memory DCs and empty CreateBitmap calls can share one
  // 1x1 monochrome bitmap.
  m_stockHandles[kDefaultBitmap] = add(GdiBitmap{std::make_shared<PixelBuffer>(1, 1, true)}, true);
  m_stockHandles[OEM_FIXED_FONT] = add(font("Courier New", -13, FW_NORMAL), true);
  m_stockHandles[ANSI_FIXED_FONT] = add(font("Courier New", -13, FW_NORMAL), true);
  m_stockHandles[ANSI_VAR_FONT] = add(font("MS Sans Serif", -11, FW_NORMAL), true);
  m_stockHandles[SYSTEM_FONT] = add(font("System", -13, FW_BOLD), true);
  m_stockHandles[DEVICE_DEFAULT_FONT] = add(font("System", -13, FW_BOLD), true);
  m_stockHandles[DEFAULT_PALETTE] = add(GdiPalette{}, true);
  m_stockHandles[SYSTEM_FIXED_FONT] = add(font("Courier New", -13, FW_NORMAL), true);
  m_stockHandles[DEFAULT_GUI_FONT] = add(font("MS Shell Dlg", -11, FW_NORMAL), true);
  // The DC brush and pen differ from the other stock objects only in their final flag.
  m_stockHandles[DC_BRUSH] = add(GdiBrush{BS_SOLID, 0xFFFFFF, 0, nullptr, true}, true);
  m_stockHandles[DC_PEN] = add(GdiPen{PS_SOLID, 1, 0, true}, true);
}

// Takes no lock itself; add and addDC call it under the mutex. The first handle is 0x40000000, the
// next 0x40000004.
uint32_t GdiTable::nextHandle() {
  // Even 32-bit values in a range apart from window handles.
  return 0x40000000u + 4u * m_next++;
}

HGDIOBJ GdiTable::add(GdiObject object, bool stock) {
  std::lock_guard lock(m_mutex);
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(nextHandle()));
  m_objects[h] = std::make_shared<GdiObject>(std::move(object));
  if (stock) m_stock[h] = true;
  return h;
}

// Returns a shared pointer, so a caller keeps the object alive even if it is removed meanwhile.
GdiObjectPtr GdiTable::find(HGDIOBJ handle) {
  std::lock_guard lock(m_mutex);
  auto it = m_objects.find(handle);
  return it == m_objects.end() ? nullptr : it->second;
}

bool GdiTable::isStock(HGDIOBJ handle) {
  std::lock_guard lock(m_mutex);
  return m_stock.count(handle) != 0;
}

bool GdiTable::remove(HGDIOBJ handle) {
  std::lock_guard lock(m_mutex);
  // Removing a stock handle reports success but keeps the object.
  if (m_stock.count(handle)) return true;
  return m_objects.erase(handle) != 0;
}

// Reads only the array filled by the constructor, so it takes no lock; indices outside 0 to 19
// give null.
HGDIOBJ GdiTable::stock(int index) {
  return (index >= 0 && index < 20) ? m_stockHandles[index] : nullptr;
}

HDC GdiTable::addDC(std::unique_ptr<DeviceContext> dc) {
  std::lock_guard lock(m_mutex);
  HDC h = reinterpret_cast<HDC>(static_cast<uintptr_t>(nextHandle()));
  m_dcs[h] = std::move(dc);
  return h;
}

DeviceContext* GdiTable::findDC(HDC hdc) {
  std::lock_guard lock(m_mutex);
  auto it = m_dcs.find(hdc);
  return it == m_dcs.end() ? nullptr : it->second.get();
}

void GdiTable::removeDC(HDC hdc) {
  // dying is declared before the lock, so the lock is released first and the DeviceContext is
  // destroyed outside the mutex.
  std::unique_ptr<DeviceContext> dying;
  std::lock_guard lock(m_mutex);
  auto it = m_dcs.find(hdc);
  if (it == m_dcs.end()) return;
  dying = std::move(it->second);
  m_dcs.erase(it);
}

}  // namespace skarn
