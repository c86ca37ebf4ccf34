/*
 * Links GDI handles to wrapper objects through a per-thread map. Attach records a wrapper as the
 * permanent owner of its handle, and Detach drops that entry only when this wrapper is the one
 * recorded. FromHandle returns the permanent owner, or else a temporary wrapper whose class
 * matches the handle's GDI type. The create and load helpers hand their new handles to Attach.
 */
#include "platform/mfc/CGdiObject.h"

#include <cstdio>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CPalette.h"
#include "platform/mfc/HandleMap.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace skarn::afx {
HandleMap<HGDIOBJ, CGdiObject>& gdiObjects() {
  // One map per thread, so a handle attached on one thread is not found from another.
  thread_local HandleMap<HGDIOBJ, CGdiObject> map;
  return map;
}
}  // namespace skarn::afx

namespace {
std::unique_ptr<CGdiObject> wrapperFor(HGDIOBJ h) {
  std::unique_ptr<CGdiObject> o;
  // The GDI type of the handle picks the wrapper class, so FromHandle on a pen can be used as a
  // CPen; unknown types get the base class.
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
      o = std::make_unique<CPen>();
      break;
    case OBJ_BRUSH:
      o = std::make_unique<CBrush>();
      break;
    case OBJ_FONT:
      o = std::make_unique<CFont>();
      break;
    case OBJ_BITMAP:
      o = std::make_unique<CBitmap>();
      break;
    case OBJ_REGION:
      o = std::make_unique<CRgn>();
      break;
    case OBJ_PAL:
      o = std::make_unique<CPalette>();
      break;
    default:
      o = std::make_unique<CGdiObject>();
      break;
  }
  o->m_hObject = h;
  return o;
}
}  // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  auto& map = skarn::afx::gdiObjects();
  if (CGdiObject* o = map.lookup(h)) return o;
  // Only when no wrapper owns the handle is a temporary one made.
  return map.temporary(h, [h] { return wrapperFor(h); });
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A null handle is refused and the current handle is kept; otherwise the current handle is freed
  // first.
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  skarn::afx::gdiObjects().setPermanent(h, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  // The entry is removed only when this wrapper owns it, so a wrapper that never owned the handle
  // cannot drop another wrapper's entry.
  if (h && skarn::afx::gdiObjects().permanent(h) == this) skarn::afx::gdiObjects().removePermanent(h);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  HGDIOBJ h = Detach();
  return h ? ::DeleteObject(h) : FALSE;
}

BOOL CGdiObject::CreateStockObject(int index) {
  // The stock handle is not entered in the map, so FromHandle on it yields a temporary wrapper.
  HGDIOBJ h = ::GetStockObject(index);
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;  // stock objects are not deleted; DeleteObject on them does nothing
  return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return Attach(::CreatePatternBrush(*bitmap));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC*) {
  LOGFONT lf{};
  // The size is in tenths of a point at a fixed 96 dpi, and the device context is ignored. For 120
  // (12 pt), 120 * 96 / 720 = 16, so lfHeight is -16, a character height of 16 pixels.
  lf.lfHeight = -MulDiv(pointSize, 96, 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Face names longer than the field are cut short and still end in a terminator.
  if (faceName) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR name) {
  return Attach(::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
