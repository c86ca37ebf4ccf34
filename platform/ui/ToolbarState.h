// The toolbar's state and the functions its parts share: layout and clicks, drawing, and the
// buttons' data each have a source file of their own; ToolbarControl.cpp answers the messages.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"

namespace skarn::controls::toolbar {

constexpr int kSeparatorWidth = 8;
constexpr int kArrowWidth = 12;
constexpr int kButtonPadX = 7;  // a button is its image plus this much
constexpr int kButtonPadY = 7;
constexpr int kDividerHeight = 2;
constexpr UINT_PTR kLeaveTimer = 1;
constexpr UINT kLeaveCheckMs = 100;
// Added bitmaps show this colour as the button face behind them.
constexpr COLORREF kBitmapBackground = RGB(192, 192, 192);
constexpr DWORD kPatternElseSource = 0x00B8074A;  // PSDPxax: the brush where the source is black

struct Button {
  int image = -1;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = BTNS_BUTTON;
  DWORD_PTR data = 0;
  std::string text;
  int width = 0;  // TBIF_SIZE; 0: the toolbar's button width
};

struct ToolbarState {
  std::vector<Button> buttons;
  std::vector<std::string> strings;  // TB_ADDSTRING
  HIMAGELIST images = nullptr;       // the program's (TB_SETIMAGELIST), not ours to destroy
  HIMAGELIST hotImages = nullptr;
  HIMAGELIST disabledImages = nullptr;
  HIMAGELIST ownImages = nullptr;  // made for TB_ADDBITMAP
  bool imagesGiven = false;
  SIZE bitmap{16, 15};
  SIZE buttonSize{0, 0};  // TB_SETBUTTONSIZE; 0: from the bitmap and the texts
  int indent = 0;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  HWND notify = nullptr;
  HWND tooltip = nullptr;
  bool ownTooltip = false;
  std::vector<UINT_PTR> toolIds;  // the tools we gave the tooltip
  int hot = -1;
  int pressed = -1;  // the button held down with the mouse
  bool pressedInside = false;
  std::string tipText;
};

// The state of a toolbar window; none once it is destroyed (ToolbarControl.cpp).
ToolbarState* stateOf(HWND hwnd);

// ---- sizes, layout, notifications, the hot and pressed buttons (ToolbarLayout.cpp) ----
DWORD styleOf(HWND hwnd);
int count(const ToolbarState& st);
bool valid(const ToolbarState& st, int i);
bool separator(const Button& b);
bool enabled(const Button& b);
int indexOfCommand(const ToolbarState& st, int command);
HIMAGELIST imagesOf(const ToolbarState& st);
SIZE imageSize(const ToolbarState& st);
SIZE textSize(HWND hwnd, const ToolbarState& st, const std::string& text);
bool listStyle(HWND hwnd);
SIZE commonSize(HWND hwnd, const ToolbarState& st);
bool arrowDrawn(const ToolbarState& st, const Button& b);
std::vector<RECT> layout(HWND hwnd, const ToolbarState& st);
RECT buttonRect(HWND hwnd, const ToolbarState& st, int index);
SIZE totalSize(HWND hwnd, const ToolbarState& st);
int rows(HWND hwnd, const ToolbarState& st);
int buttonAt(HWND hwnd, const ToolbarState& st, POINT pt);
HWND notifyWindow(HWND hwnd, const ToolbarState& st);
LRESULT notify(HWND hwnd, const ToolbarState& st, UINT code, NMHDR* header);
void syncTools(HWND hwnd, ToolbarState& st);
void changed(HWND hwnd, ToolbarState& st);
void autoSize(HWND hwnd, const ToolbarState& st);
void setHot(HWND hwnd, ToolbarState& st, int index);
void checkLeave(HWND hwnd, ToolbarState& st);
void mouseDown(HWND hwnd, ToolbarState& st, POINT pt);
void mouseUp(HWND hwnd, ToolbarState& st, POINT pt);

// ---- drawing (ToolbarPaint.cpp) ----
void paint(HWND hwnd, ToolbarState& st);

// ---- buttons in and out, the tooltip, state bits (ToolbarButtons.cpp) ----
void toStruct(const Button& b, TBBUTTON& out);
bool insert(HWND hwnd, ToolbarState& st, int at, const TBBUTTON* in, int n);
void erase(HWND hwnd, ToolbarState& st, int index);
int addBitmap(ToolbarState& st, const TBADDBITMAP* in);
int setButtonInfo(HWND hwnd, ToolbarState& st, int index, const TBBUTTONINFOA& in);
int getButtonInfo(HWND hwnd, const ToolbarState& st, int index, TBBUTTONINFOA& out);
int addStrings(ToolbarState& st, HINSTANCE instance, LPARAM value);
void tipText(HWND hwnd, ToolbarState& st, NMTTDISPINFOA& info);
void createTooltip(HWND hwnd, ToolbarState& st);
void relayToTooltip(HWND hwnd, const ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL setStateBit(HWND hwnd, ToolbarState& st, int command, BYTE bit, bool on);
LRESULT stateBit(const ToolbarState& st, int command, BYTE bit);

}  // namespace skarn::controls::toolbar
