/*
 * Turns files into bar pictures. LoadFromFile chooses by extension between reading a bitmap file
 * and calling MakeFromIcon. MakeFromIcon draws a file's first icon onto a 32-pixel square, over
 * the theme's colour, and stamps a built-in mark in the corner. LoadBuiltIn loads a bitmap
 * resource by id.
 */
#include "deskapp/ComponentImages.h"

#include "deskapp/DeskAppShellResource.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/ui/Shell.h"

namespace {

constexpr int kPictureSide = 32;

// The extension keeps its dot and is lowercased, so "Pic.BMP" gives ".bmp". A dot before the last
// slash belongs to a folder, so "C:\a.b\file" gives an empty extension.
CString ExtensionOf(const CString& file) {
  const int dot = file.ReverseFind('.');
  const int slash = std::max(file.ReverseFind('\\'), file.ReverseFind('/'));
  if (dot < 0 || dot < slash) return CString();
  CString extension = file.Mid(dot);
  extension.MakeLower();
  return extension;
}

}  // namespace

namespace ComponentImages {

BOOL LoadFromFile(const CString& file, BOOL allowOcx, CBitmap& out) {
  if (file.IsEmpty()) return FALSE;
  const CString extension = ExtensionOf(file);
  if (extension == ".bmp") {
    HANDLE bitmap = ::LoadImage(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    // On success out owns the loaded bitmap handle.
    return bitmap && out.Attach(static_cast<HBITMAP>(bitmap));
  }
  if (extension == ".ico" || extension == ".exe" || extension == ".dll" || (allowOcx && extension == ".ocx"))
    return MakeFromIcon(file, out);
  return FALSE;
}

BOOL MakeFromIcon(const CString& file, CBitmap& out) {
  HICON icon = ::ExtractIcon(AfxGetInstanceHandle(), file, 0);
  // ExtractIcon gives null when nothing is found and 1 when the file is no icon source, and both
  // mean no picture.
  if (!icon || icon == reinterpret_cast<HICON>(1)) return FALSE;
  HDC screen = ::GetDC(nullptr);
  const int iconWidth = ::GetSystemMetrics(SM_CXICON), iconHeight = ::GetSystemMetrics(SM_CYICON);
  HDC iconDc = ::CreateCompatibleDC(screen);
  HDC pictureDc = ::CreateCompatibleDC(screen);
  HBITMAP iconBitmap = ::CreateCompatibleBitmap(screen, iconWidth, iconHeight);
  HBITMAP picture = ::CreateCompatibleBitmap(screen, kPictureSide, kPictureSide);
  HGDIOBJ oldIcon = ::SelectObject(iconDc, iconBitmap);
  HGDIOBJ oldPicture = ::SelectObject(pictureDc, picture);

  // The icon square is filled first, so the icon's transparent parts show the theme colour rather
  // than undefined bitmap content.
  HBRUSH background = ::CreateSolidBrush(Ordinal114(screen));
  RECT all{0, 0, iconWidth, iconHeight};
  ::FillRect(iconDc, &all, background);
  ::DeleteObject(background);
  ::DrawIcon(iconDc, 0, 0, icon);
  ::StretchBlt(pictureDc, 0, 0, kPictureSide, kPictureSide, iconDc, 0, 0, iconWidth, iconHeight, SRCCOPY);

  CBitmap mark;
  // The mark is copied unscaled, with its bottom-right corner at the picture's. Without the
  // resource the picture simply has no mark.
  if (LoadBuiltIn(IDB_ICON_CORNER_MARK, mark)) {
    BITMAP info{};
    mark.GetBitmap(&info);
    HDC markDc = ::CreateCompatibleDC(screen);
    HGDIOBJ oldMark = ::SelectObject(markDc, mark.GetSafeHandle());
    ::BitBlt(pictureDc, kPictureSide - info.bmWidth, kPictureSide - info.bmHeight, info.bmWidth,
             info.bmHeight, markDc, 0, 0, SRCCOPY);
    ::SelectObject(markDc, oldMark);
    ::DeleteDC(markDc);
  }
  ::SelectObject(iconDc, oldIcon);
  ::SelectObject(pictureDc, oldPicture);
  ::DeleteObject(iconBitmap);
  ::DeleteDC(iconDc);
  ::DeleteDC(pictureDc);
  ::ReleaseDC(nullptr, screen);
  ::DestroyIcon(icon);
  // The picture was deselected from its DC above, so it can be attached, and out owns it from
  // here.
  return out.Attach(picture);
}

BOOL LoadBuiltIn(UINT id, CBitmap& out) {
  return out.LoadBitmap(id);
}

}  // namespace ComponentImages
