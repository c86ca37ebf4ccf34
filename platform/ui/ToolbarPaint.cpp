// The toolbar's drawing: buttons with their images, texts and arrows, separators.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ToolbarState.h"

namespace skarn::controls::toolbar {

// ----- drawing

void drawDisabledImage(HDC dc, HIMAGELIST list, int image, int x, int y, SIZE size) {
  // The image's shape in the shadow colour: its mask as a stencil for a brush.
  HDC maskDc = CreateCompatibleDC(dc);
  // A one-bit bitmap the size of the image; ILD_MASK draws the image's opaque pixels into it as
  // black and the rest as white.
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  HGDIOBJ oldBitmap = SelectObject(maskDc, mask);
  ImageList_Draw(list, image, maskDc, 0, 0, ILD_MASK);
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldBrush = SelectObject(dc, shadow);
  // From a monochrome source, white pixels take the background colour and black ones the text
  // colour, so these two settings keep the mask's black and white unchanged for the raster
  // operation that follows.
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, size.cx, size.cy, maskDc, 0, 0, kPatternElseSource);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldBrush);
  DeleteObject(shadow);
  SelectObject(maskDc, oldBitmap);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

// Draws three rows, each one pixel lower and shorter at both ends. LineTo leaves out its end
// point, so at k = 0 the row spans cx-2 to cx+2, then cx-1 to cx+1, then cx alone: a downward
// triangle 5, 3 and 1 pixels wide.
void drawArrow(HDC dc, int cx, int cy, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 0; k < 3; ++k) {
    MoveToEx(dc, cx - 2 + k, cy - 1 + k, nullptr);
    LineTo(dc, cx + 3 - k, cy - 1 + k);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawSeparator(HWND hwnd, HDC dc, RECT r) {
  // Only flat toolbars draw a line for a separator; on others the gap stays blank.
  if (!(styleOf(hwnd) & TBSTYLE_FLAT)) return;
  // A box 2 pixels wide, centred in the separator and inset 2 pixels at top and bottom; its left
  // edge gets the etched line.
  RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
}

void drawButton(HWND hwnd, ToolbarState& st, HDC dc, int index, RECT r) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (separator(b)) {
    drawSeparator(hwnd, dc, r);
    return;
  }
  bool flat = styleOf(hwnd) & TBSTYLE_FLAT;
  bool on = enabled(b);
  // A button also looks down while the mouse holds it and stays over it, not only when its state
  // says pressed.
  bool down = (b.state & TBSTATE_PRESSED) || (index == st.pressed && st.pressedInside);
  bool checked = b.state & TBSTATE_CHECKED;
  bool hot = flat && on && index == st.hot;
  RECT body = r;
  // With a separate arrow section, the face and its content take only the part left of the arrow.
  if (arrowDrawn(st, b)) body.right -= kArrowWidth;
  // Checked buttons that are not held down get a lighter fill inside their border.
  if (checked && !down) {
    RECT fill = r;
    InflateRect(&fill, -1, -1);
    FillRect(dc, &fill, GetSysColorBrush(COLOR_3DHILIGHT));
  }
  // Flat buttons show a border only when down, checked or hot; other buttons always get at least a
  // raised one.
  auto frame = [&](RECT box) {
    if (down || checked)
      DrawEdge(dc, &box, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (hot)
      DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
    else if (!flat)
      DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
  };
  frame(body);
  if (arrowDrawn(st, b)) frame({body.right, r.top, r.right, r.bottom});
  // The content of a down or checked button moves one pixel right and down.
  int shift = (down || checked) ? 1 : 0;
  SIZE image = imageSize(st);
  SIZE text = textSize(hwnd, st, b.text);
  bool list = listStyle(hwnd);
  int imageX = list ? body.left + 3 : body.left + (body.right - body.left - image.cx) / 2;
  // Without list style, the image and the text under it are centred together. An image 16 high and
  // text 13 high give 16 + 13 + 2 = 31, so in a body 40 high the image starts 4 pixels below its
  // top.
  int contentHeight = list ? image.cy : image.cy + (text.cy ? text.cy + 2 : 0);
  int imageY = body.top + (body.bottom - body.top - contentHeight) / 2;
  HIMAGELIST images = imagesOf(st);
  if (hot && st.hotImages) images = st.hotImages;
  // The disabled list wins over the hot one; a disabled button with no disabled list is drawn from
  // the normal list as a shadow-coloured silhouette.
  if (!on && st.disabledImages) images = st.disabledImages;
  if (images && b.image >= 0 && b.image < ImageList_GetImageCount(images)) {
    if (!on && !st.disabledImages)
      drawDisabledImage(dc, images, b.image, imageX + shift, imageY + shift, image);
    else
      ImageList_Draw(images, b.image, dc, imageX + shift, imageY + shift, ILD_TRANSPARENT);
  }
  if (!b.text.empty()) {
    // In list style the text sits right of the image; otherwise it goes in the space under the
    // image, across the body's width.
    RECT t = list ? RECT{imageX + image.cx + 2, body.top, body.right - 2, body.bottom}
                  : RECT{body.left + 2, imageY + image.cy + 2, body.right - 2, body.bottom - 1};
    OffsetRect(&t, shift, shift);
    SetTextColor(dc, GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | (list ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP);
    if ((b.style & BTNS_NOPREFIX) || (styleOf(hwnd) & TBSTYLE_NOPREFIX)) format |= DT_NOPREFIX;
    DrawText(dc, b.text.c_str(), -1, &t, format);
  }
  if (b.style & BTNS_DROPDOWN) {
    // The arrow is centred in its own section when there is one; otherwise it is placed 6 pixels
    // in from the body's right edge.
    int arrowX = arrowDrawn(st, b) ? body.right + kArrowWidth / 2 : body.right - 6;
    drawArrow(dc, arrowX + shift, (r.top + r.bottom) / 2 + shift,
              GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
}

void paint(HWND hwnd, ToolbarState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // An etched line runs across the top unless CCS_NODIVIDER is set.
  if (!(styleOf(hwnd) & CCS_NODIVIDER)) {
    RECT line{client.left, 0, client.right, kDividerHeight};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  }
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  // Text is drawn without filling its box, so the face already painted shows through.
  SetBkMode(dc, TRANSPARENT);
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < rects.size(); ++i)
    if (!IsRectEmpty(&rects[i])) drawButton(hwnd, st, dc, static_cast<int>(i), rects[i]);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

}  // namespace skarn::controls::toolbar
