// Fonts through pango: Windows face names map to the DejaVu faces, metrics are whole pixels
// (hinted metrics, rounded glyph positions), and text is drawn without antialiasing. Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WinGdi.h"

typedef struct _cairo cairo_t;

namespace skarn {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;
  std::string family;
};

class FontEngine {
 public:
  static FontEngine& get();

  // The DejaVu family standing in for a Windows face name.
  static std::string familyFor(const LOGFONT& font);

  FontMetrics metrics(const LOGFONT& font);
  int width(const LOGFONT& font, std::string_view text);
  // The width of text up to the end of each character; one entry per character.
  std::vector<int> advances(const LOGFONT& font, std::string_view text,
                            std::vector<size_t>* charEnds = nullptr);
  // Draws one line of text with its baseline at y.
  void draw(cairo_t* cr, const LOGFONT& font, std::string_view text, int x, int baseline, uint32_t rgb);

  // Replaces bytes that are not valid UTF-8 with '?', keeping every offset.
  static std::string sanitise(std::string_view text);

 private:
  FontEngine();
};

}  // namespace skarn
