// Icons and cursors from a module's resources or from files, for the loading functions of the
// cursor and image code. A cursor is an icon with the picture of a cursor resource.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

namespace skarn {

class IconStore {
 public:
  // The icon (or cursor) of a module's RT_GROUP_ICON/RT_ICON (RT_GROUP_CURSOR/RT_CURSOR)
  // resource, a PNG picture. Loading the same resource again gives the same shared handle.
  static HICON fromModule(HINSTANCE instance, LPCSTR name, bool cursor);
  // A new icon from a PNG file (a Linux path); the caller destroys it.
  static HICON fromPngFile(const std::string& path);
  // The picture of an icon as 0xAARRGGBB pixels, top row first, transparent where its mask is;
  // empty for no icon.
  static std::vector<uint32_t> argb(HICON icon, int& width, int& height);
};

}  // namespace skarn
