// Pictures drawn as SVG (the icons, bitmaps and cursors of the resource tables), rendered by librsvg
// at the size asked for. A resource may hold several drawings of one picture, separated by a NUL
// byte, each drawn for its own size (an 11-pixel drawing hinted to the pixel grid beside the 16-pixel
// one); a size with a drawing of its own gets that drawing, any other size the first one, scaled.
//
// Two attributes of the root element of the first drawing are read here: data-hotspot="x y" (a
// cursor's hot spot, in the drawing's own units) and data-key="#rrggbb" (the colour a bitmap shows
// where the picture is transparent, the mask colour its users key on; white when absent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace skarn {

class SvgPicture {
 public:
  struct Rendered {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, not premultiplied, top row first
    int hotX = 0;
    int hotY = 0;
    uint32_t key = 0xFFFFFF;  // 0xRRGGBB
    bool keyed = false;       // the picture names its key colour
  };

  // Whether the data is an SVG document (an XML declaration or an <svg> element first).
  static bool is(const unsigned char* data, size_t size);
  // The size the picture is drawn for (its first drawing's width and height), 0 x 0 when the data
  // is no picture.
  static void naturalSize(const unsigned char* data, size_t size, int& width, int& height);
  // The picture at width x height pixels (0 for either: in proportion to the other, or the natural
  // size for both); the same data and size give the same shared result. Null when librsvg cannot
  // read the data or the size is out of range.
  static std::shared_ptr<const Rendered> render(const unsigned char* data, size_t size, int width,
                                                int height);
  // Writes a rendered picture as a PNG file with its transparency; FALSE when that fails.
  static bool writePng(const Rendered& picture, const std::string& path);
};

}  // namespace skarn
