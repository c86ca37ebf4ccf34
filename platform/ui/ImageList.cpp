// Image lists: each image is a colour bitmap plus, for lists made with ILC_MASK, a monochrome mask
// (white where see-through). Under the mask the colour image is kept black, so drawing is the
// exact pair "AND the mask, OR the image".
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/CommonControls.h"

// Reached only through HIMAGELIST handles that ImageList_Create registers and ImageList_Destroy
// deletes; cut and fromIcon make every image cx by cy pixels.
struct SkarnImageList {
  // Lets unique_ptr own a GDI bitmap handle; a null handle is skipped, so an Image without a mask
  // can still be destroyed.
  struct BitmapDeleter {
    void operator()(HBITMAP b) const {
      if (b) DeleteObject(b);
    }
  };
  using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;
  // The mask stays null in lists made without ILC_MASK, and ImageList_DrawEx then copies the
  // colour bitmap as it is.
  struct Image {
    Bitmap color;
    Bitmap mask;
  };

  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // Painted under masked images when ImageList_DrawEx is given CLR_DEFAULT; CLR_NONE lets the
  // destination show through.
  COLORREF background = CLR_NONE;
  // The vector position is the public image index, so erasing one shifts every later image down by
  // one.
  std::vector<Image> images;

  // Only the ILC_MASK bit of flags is read in this file; the colour-depth bits are kept but not
  // consulted.
  bool masked() const { return flags & ILC_MASK; }
};

namespace {

constexpr DWORD kDestAndNotSource = 0x00220326;  // DSna: clears the image under the mask
constexpr UINT kDrawIconNormal = 0x0003;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The live lists, so a stale or forged handle is refused instead of followed.
struct Registry {
  // Taken by alive, ImageList_Create and ImageList_Destroy around every access to the set.
  std::mutex mutex;
  std::set<HIMAGELIST> lists;
};
// A function-local static, so the registry is built on first use.
Registry& registry() {
  static Registry r;
  return r;
}
// Sets ERROR_INVALID_HANDLE for a null or unregistered handle, so callers just return their own
// failure value.
bool alive(HIMAGELIST list) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (list && r.lists.count(list)) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

// A memory device context with one bitmap selected, released on scope exit.
class MemoryDC {
 public:
  // m_old keeps the object the fresh memory DC had selected, so the destructor can put it back.
  explicit MemoryDC(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap)) {}
  // Selecting the original object back before DeleteDC frees the bitmap to be selected into
  // another DC or deleted.
  ~MemoryDC() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  // A copy would restore and delete the same DC twice.
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

SkarnImageList::Bitmap colorBitmap(int cx, int cy) {
  return SkarnImageList::Bitmap(CreateBitmap(cx, cy, 1, 32, nullptr));
}
// One bit per pixel: 1 (white) is transparent, 0 (black) is opaque.
SkarnImageList::Bitmap maskBitmap(int cx, int cy) {
  return SkarnImageList::Bitmap(CreateBitmap(cx, cy, 1, 1, nullptr));
}

// Blackens the colour image where the mask is white.
void clearUnderMask(SkarnImageList::Image& image, int cx, int cy) {
  MemoryDC color(image.color.get());
  MemoryDC mask(image.mask.get());
  // A monochrome source blitted into a colour DC maps 1 to the background colour and 0 to the text
  // colour, so white and black here make the mask all ones or all zeros per pixel.
  SetBkColor(color, kWhite);
  SetTextColor(color, kBlack);
  // D AND NOT S: a white mask pixel gives all-ones S and clears the colour pixel, a black one
  // gives zero and keeps it.
  BitBlt(color, 0, 0, cx, cy, mask, 0, 0, kDestAndNotSource);
}

// Cuts image `i` out of a strip; `maskColor` (when not CLR_NONE) or `maskStrip` give its mask.
SkarnImageList::Image cut(const SkarnImageList& list, HBITMAP strip, HBITMAP maskStrip, COLORREF maskColor,
                          int i) {
  SkarnImageList::Image image{colorBitmap(list.cx, list.cy), nullptr};
  // Kept selected for the whole function, because the mask-colour branch reads this DC again.
  MemoryDC source(strip);
  {
    // Scoped so this DC lets go of the colour bitmap before clearUnderMask selects it again; a
    // bitmap can be in only one DC at a time.
    MemoryDC color(image.color.get());
    // Image i starts at column i * cx of the strip: with cx 16, image 2 starts at x 32.
    BitBlt(color, 0, 0, list.cx, list.cy, source, i * list.cx, 0, SRCCOPY);
  }
  // Unmasked lists keep no mask and need no clearing.
  if (!list.masked()) return image;
  image.mask = maskBitmap(list.cx, list.cy);
  {
    // Scoped for the same reason as the colour DC above: clearUnderMask selects this mask next.
    MemoryDC mask(image.mask.get());
    if (maskStrip) {
      MemoryDC sourceMask(maskStrip);
      BitBlt(mask, 0, 0, list.cx, list.cy, sourceMask, i * list.cx, 0, SRCCOPY);
    } else if (maskColor != CLR_NONE) {
      // Colour to monochrome: pixels of the source's background colour become white.
      COLORREF old = SetBkColor(source, maskColor);
      BitBlt(mask, 0, 0, list.cx, list.cy, source, i * list.cx, 0, SRCCOPY);
      SetBkColor(source, old);
    } else {
      // With neither a mask strip nor a mask colour, an all-black mask makes every pixel opaque.
      PatBlt(mask, 0, 0, list.cx, list.cy, BLACKNESS);
    }
  }
  // Runs for all three mask sources, so drawing's AND-then-OR pair holds for every masked image.
  clearUnderMask(image, list.cx, list.cy);
  return image;
}

// Counts whole images across the strip: 80 pixels wide with cx 16 gives 5, 10 wide gives 0; the
// height is not checked, and a null or unreadable handle gives 0.
int stripCount(const SkarnImageList& list, HBITMAP strip) {
  BITMAP info{};
  if (!strip || !GetObject(strip, sizeof info, &info)) return 0;
  return static_cast<int>(info.bmWidth) / list.cx;
}

int addStrip(HIMAGELIST list, HBITMAP strip, HBITMAP maskStrip, COLORREF maskColor) {
  // alive has already set the error.
  if (!alive(list)) return -1;
  int n = stripCount(*list, strip);
  if (n <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // A list holding 3 images given a 5-image strip returns 3, the new images being 3 to 7.
  int first = static_cast<int>(list->images.size());
  // Each cut reads the same column of the mask strip, so the mask strip must be laid out like the
  // image strip.
  for (int i = 0; i < n; ++i) list->images.push_back(cut(*list, strip, maskStrip, maskColor, i));
  return first;
}

// Dereferences list, so callers check alive first.
bool validIndex(HIMAGELIST list, int index) {
  return index >= 0 && index < static_cast<int>(list->images.size());
}

// Draws the icon twice, over white and over black: pixels that come out the same are the icon's.
SkarnImageList::Image fromIcon(const SkarnImageList& list, HICON icon) {
  SkarnImageList::Image image{colorBitmap(list.cx, list.cy), maskBitmap(list.cx, list.cy)};
  auto overWhite = colorBitmap(list.cx, list.cy);
  MemoryDC color(image.color.get());
  MemoryDC white(overWhite.get());
  MemoryDC mask(image.mask.get());
  // The icon is drawn over black into the final colour bitmap and over white into a scratch one; a
  // pixel that differs between them shows the background and turns white in the mask, while the
  // colour copy is already black there, so no clearUnderMask is needed.
  PatBlt(color, 0, 0, list.cx, list.cy, BLACKNESS);
  PatBlt(white, 0, 0, list.cx, list.cy, WHITENESS);
  // The mask starts black, fully opaque, and only differing pixels are set white.
  PatBlt(mask, 0, 0, list.cx, list.cy, BLACKNESS);
  DrawIconEx(color, 0, 0, icon, list.cx, list.cy, 0, nullptr, kDrawIconNormal);
  DrawIconEx(white, 0, 0, icon, list.cx, list.cy, 0, nullptr, kDrawIconNormal);
  for (int y = 0; y < list.cy; ++y)
    for (int x = 0; x < list.cx; ++x)
      if (GetPixel(color, x, y) != GetPixel(white, x, y)) SetPixel(mask, x, y, kWhite);
  return image;
}

}  // namespace

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // Succeeds only when dwSize matches this struct; no other field is read.
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Each side must be 1 to 4096 pixels; negative counts are refused.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0 || grow < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_unique<SkarnImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // initial only reserves capacity; the list still starts empty.
  list->images.reserve(static_cast<size_t>(initial));
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // The set takes over the raw pointer, which is itself the handle returned.
  return *r.lists.insert(list.release()).first;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  auto& r = registry();
  // Declared outside the locked scope, so the list and its bitmaps are deleted after the mutex is
  // released; an unregistered handle, including one already destroyed, returns FALSE untouched.
  std::unique_ptr<SkarnImageList> dying;
  {
    std::lock_guard lock(r.mutex);
    if (!list || !r.lists.erase(list)) return FALSE;
    dying.reset(list);
  }
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  // An unknown handle reads as an empty list, with ERROR_INVALID_HANDLE set.
  return alive(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  // Nothing is written on failure.
  if (!alive(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  // In a masked list, a null mask with CLR_NONE gives all-black masks, so every image is fully
  // opaque.
  return addStrip(list, image, mask, CLR_NONE);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  return addStrip(list, image, nullptr, maskColor);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  // Only the strip's first image is used; stripCount just checks the bitmap is at least cx wide.
  // The index must already exist.
  if (!alive(list) || !validIndex(list, index) || stripCount(*list, image) <= 0) return FALSE;
  list->images[static_cast<size_t>(index)] = cut(*list, image, mask, CLR_NONE, 0);
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  if (!alive(list) || !icon || (index != -1 && !validIndex(list, index))) return -1;
  SkarnImageList::Image image = fromIcon(*list, icon);
  // An unmasked list drops the mask fromIcon built; the colour image keeps black where the icon
  // was transparent.
  if (!list->masked()) image.mask.reset();
  if (index == -1) {
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(index)] = std::move(image);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!alive(list)) return FALSE;
  if (index == -1) {
    // The Bitmap deleters free every image's bitmaps.
    list->images.clear();
    return TRUE;
  }
  if (!validIndex(list, index)) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  // Unknown handles also give CLR_NONE, the same as a list whose background is CLR_NONE.
  if (!alive(list)) return CLR_NONE;
  COLORREF old = list->background;
  list->background = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  return alive(list) ? list->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  // Zero sizes and CLR_DEFAULT mean the whole image over the list's own background.
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int cx, int cy, COLORREF background,
                      COLORREF /*foreground*/, UINT style) {
  if (!alive(list) || !validIndex(list, index) || !dc) return FALSE;
  const auto& image = list->images[static_cast<size_t>(index)];
  // The size is clipped, never stretched: cx 40 on a 16-wide list draws 16 columns, cx 8 draws the
  // left 8.
  int w = cx > 0 ? std::min(cx, list->cx) : list->cx;
  int h = cy > 0 ? std::min(cy, list->cy) : list->cy;
  if (background == CLR_DEFAULT) background = list->background;
  // ILD_TRANSPARENT overrides any background passed or stored.
  if (style & ILD_TRANSPARENT) background = CLR_NONE;
  // White and black make monochrome mask blits land as pure white and black in a colour DC; both
  // colours are restored before returning.
  COLORREF oldBk = SetBkColor(dc, kWhite);
  COLORREF oldText = SetTextColor(dc, kBlack);
  if (style & ILD_MASK) {
    // ILD_MASK draws the mask itself; an image without one draws solid black, that is, all opaque.
    if (image.mask) {
      MemoryDC mask(image.mask.get());
      BitBlt(dc, x, y, w, h, mask, 0, 0, SRCCOPY);
    } else {
      PatBlt(dc, x, y, w, h, BLACKNESS);
    }
  } else if (!image.mask) {
    MemoryDC color(image.color.get());
    BitBlt(dc, x, y, w, h, color, 0, 0, SRCCOPY);
  } else {
    if (background != CLR_NONE) {
      HBRUSH brush = CreateSolidBrush(background);
      RECT r{x, y, x + w, y + h};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
    MemoryDC mask(image.mask.get());
    MemoryDC color(image.color.get());
    // Where the mask is white, AND keeps the destination and the black colour pixel leaves it
    // unchanged under OR; where it is black, AND clears to black and OR puts the image's colour
    // there.
    BitBlt(dc, x, y, w, h, mask, 0, 0, SRCAND);
    BitBlt(dc, x, y, w, h, color, 0, 0, SRCPAINT);
  }
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  return TRUE;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF maskColor,
                               UINT type, UINT /*flags*/) {
  // Only bitmaps (type 0) are loaded, and cx must be positive.
  if (type != 0 || cx <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A picture drawn at any size is asked for with images cx pixels high (its images are square).
  auto strip = static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, cx, 0));
  if (!strip) return nullptr;
  BITMAP info{};
  GetObject(strip, sizeof info, &info);
  // The list gets a mask only when a mask colour is given.
  UINT listFlags = ILC_COLOR24 | (maskColor != CLR_NONE ? ILC_MASK : 0);
  // The images are as tall as the loaded bitmap.
  HIMAGELIST list = ImageList_Create(cx, static_cast<int>(info.bmHeight), listFlags, 0, grow);
  // A bitmap narrower than cx adds nothing, so the empty list is destroyed and null returned.
  if (list && ImageList_AddMasked(list, strip, maskColor) < 0) {
    ImageList_Destroy(list);
    list = nullptr;
  }
  // The strip can go: cut copied its pixels into the list's own bitmaps.
  DeleteObject(strip);
  return list;
}
