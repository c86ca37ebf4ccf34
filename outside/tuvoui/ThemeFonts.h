// The interface fonts of the current theme, made on first use from its face and size and made again
// when the theme changes. The handles stay valid until the next theme change or Release.
#pragma once

#include <array>

#include "platform/ui/UI.h"

namespace skarn::tuvoui {

enum class FontKind : int {
  ui,          // list and dialog text (ordinal 116)
  event,       // event boxes (ordinal 119)
  small,       // small labels (ordinal 121)
  rulerPlain,  // hour ruler numbers
  rulerAmPm,   // hour ruler "am"/"pm"
  label,       // field labels (bold)
  text,        // body text
  time,        // times in the grids
  header,      // headers (bold, larger)
  standard,    // the view's standard font
  count
};

class ThemeFonts {
 public:
  static ThemeFonts& instance();
  HFONT get(FontKind kind);
  // Deletes every font made (the handles handed out die with them).
  void release();
  ~ThemeFonts();

 private:
  ThemeFonts() = default;
  std::array<HFONT, static_cast<size_t>(FontKind::count)> m_fonts{};
  DWORD m_generation = 0;
};

}  // namespace skarn::tuvoui
