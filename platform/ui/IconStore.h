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
  // resource, a PNG or SVG picture; an SVG picture at width x height (0 x 0: the size it is drawn
  // for). Loading the same resource at the same size again gives the same shared handle.
  static HICON fromModule(HINSTANCE instance, LPCSTR name, bool cursor, int width = 0, int height = 0);
  // The point of a cursor that is its position (0, 0 for a picture without one).
  static POINT hotSpot(HICON cursor);
  // The size of an icon or cursor; FALSE for no icon.
  static bool size(HICON icon, int& width, int& height);
  // The picture of an icon or cursor as 0xAARRGGBB pixels, row after row: opaque pixels with alpha
  // 255, the rest 0 (transparent black). Empty for no icon.
  static std::vector<uint32_t> pixels(HICON icon, int& width, int& height);
  // A new icon from a PNG file (a Linux path); the caller destroys it.
  static HICON fromPngFile(const std::string& path);
};

}  // namespace skarn
