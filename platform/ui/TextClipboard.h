// The plain-text clipboard of the process, used by the edit control's cut, copy and paste. On the
// sdl display the text is exchanged with the desktop's clipboard (line breaks "\r\n" here, "\n"
// there); elsewhere it stays in the process. The session-wide clipboard store will stand behind
// these two functions.
#pragma once

#include <string>
#include <string_view>

namespace skarn {

class TextClipboard {
 public:
  static void setText(std::string_view text);
  // The desktop's text when the sdl display offers one, else the last text set in the process.
  static std::string text();

  // Line-break conversions between our "\r\n" and the desktop's "\n".
  static std::string toDesktop(std::string_view text);
  static std::string fromDesktop(std::string_view text);
};

}  // namespace skarn
