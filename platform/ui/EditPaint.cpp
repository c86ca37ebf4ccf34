// The edit control's painting: the lines, the selection band.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ControlState.h"
#include "platform/ui/EditMeasure.h"
#include "platform/ui/EditState.h"
#include "platform/ui/TextClipboard.h"

namespace skarn::controls::edit {

void paint(HWND hwnd, EditState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // A read-only or disabled control asks its parent for the static-control colours instead of the
  // edit colours.
  bool grey = readOnly(hwnd) || !IsWindowEnabled(hwnd);
  paintBackground(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, rc);
  COLORREF textColour = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  RECT fr = formatRect(hwnd, st);
  // The paint DC is not the DC that EditMeasure holds, so the font must be selected here as well
  // for the drawn text to match the measured positions.
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
  size_t selA = std::min(st.anchor, st.caret), selB = std::max(st.anchor, st.caret);
  bool showSel = selA != selB && (st.focused || (styleOf(hwnd) & ES_NOHIDESEL));
  for (size_t i = static_cast<size_t>(std::max(0, st.firstLine)); i < lines.size(); ++i) {
    int y = fr.top + (static_cast<int>(i) - st.firstLine) * m.lineHeight();
    if (y >= fr.bottom) break;
    const Line& l = lines[i];
    std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
    std::vector<int> xs = m.positions(text);
    int x0 = fr.left + alignOffset(hwnd, fr, xs.back()) - st.xOffset;
    auto drawText = [&](COLORREF colour) {
      SetTextColor(dc, colour);
      size_t seg = 0;
      for (size_t k = 0; k <= text.size(); ++k) {
        // Text is drawn in runs between tabs, each at the x that positions gave its first byte;
        // the tab bytes themselves are never drawn.
        if (k < text.size() && text[k] != '\t') continue;
        std::string part = m.shown(text.substr(seg, k - seg));
        TextOut(dc, x0 + xs[seg], y, part.c_str(), static_cast<int>(part.size()));
        seg = k + 1;
      }
    };
    drawText(textColour);
    // A line takes part in the selection when the selection starts before the next line's start
    // (so its break counts) and ends after the line's start.
    if (showSel && selA < l.next && selB > l.start) {
      size_t a = std::max(selA, l.start) - l.start, b = std::min(selB, l.end) - l.start;
      // When the selection runs on past this line's end through its break, the band is widened by
      // a third of the line height (5 pixels for a 15-pixel line) to show that the break is
      // selected.
      int right = x0 + xs[b] + (selB > l.end && l.next > l.end ? m.lineHeight() / 3 : 0);
      // The text is drawn again in highlight colour inside a clip limited to the band. RestoreDC
      // removes that clip, so later lines are not cut off.
      SaveDC(dc);
      IntersectClipRect(dc, x0 + xs[a], y, right, y + m.lineHeight());
      RECT band{x0 + xs[a], y, right, y + m.lineHeight()};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
      drawText(GetSysColor(COLOR_HIGHLIGHTTEXT));
      RestoreDC(dc, -1);
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT lineIndex(HWND hwnd, EditState& st, WPARAM which) {
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  int line = static_cast<int>(which);
  // A which of -1 means the caret's line. A line outside the layout yields -1.
  if (line == -1) line = static_cast<int>(lineOf(lines, st.caret));
  if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
  return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
}

}  // namespace skarn::controls::edit
