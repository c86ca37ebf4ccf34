// Real X input for tests on a (virtual) X display: XTest moves, clicks and keys aimed at our
// windows where the display shows them, and what the window manager made of those windows. Each
// input returns once the display has delivered it to this process, so the message loop can take it
// at once; nothing waits for a fixed time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

struct _XDisplay;

namespace deskapp_test {

class XDriver {
 public:
  XDriver();
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  bool connected() const { return m_display != nullptr; }
  // A window manager has announced itself on the screen (_NET_SUPPORTING_WM_CHECK).
  bool windowManagerRunning();

  // The point of the X screen that shows the centre of a window (or `inWindow`, in its window
  // co-ordinates); none while its top-level window is not shown there.
  std::optional<POINT> centreOf(HWND hwnd);
  std::optional<POINT> pointOf(HWND hwnd, POINT inWindow);

  bool moveTo(POINT screen);
  bool click(POINT screen);
  // A click where no window of ours is (the program sees it only while it holds the pointer).
  void clickElsewhere(POINT screen);
  // The pointer moved where no window of ours is, without waiting for this process.
  void moveElsewhere(POINT screen);
  // Some other program holds the pointer (this driver cannot take it).
  bool pointerHeldByAnother();
  // A plain window of another program, placed over that rectangle of the screen; the keyboard
  // focus given to it.
  void showWindowOfAnother(const RECT& r);
  void focusWindowOfAnother();
  // Keys by their X names ("Control_L", "f", "Tab"): pressed in order, released in reverse.
  bool chord(const std::vector<std::string>& keys);
  // Letters, digits, blanks and ":", "/", ".".
  bool type(const std::string& letters);
  // The display's keyboard layout from now on, as `setxkbmap` sets it ("de", "fr", "gb", "us"),
  // with that option (as "compose:ralt") or none.
  bool useLayout(const std::string& layout, const std::string& option = "");
  // Strokes on the keys of the display's present layout, as a person who knows the layout types
  // them: a stroke of one character (UTF-8) presses the key that types it, with Shift, AltGr or
  // both for its shift level; any other stroke is a key's X name ("dead_acute", "KP_Home",
  // "Num_Lock").
  bool typeOnLayout(const std::vector<std::string>& strokes);
  // The display's Num Lock is on.
  bool numLockOn();
  // Holds a key (by its X name) down until it is let go.
  bool press(const std::string& key);
  bool letGo(const std::string& key);

  // The window manager's view of a top-level window.
  std::string windowClass(HWND top);
  bool framedByWindowManager(HWND top);
  std::optional<SIZE> minimumSize(HWND top);
  // A picture the display shows: 0xAARRGGBB pixels row after row.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
  };
  // The icon a top-level window gives the desktop (_NET_WM_ICON, its first picture).
  std::optional<Picture> windowIcon(HWND top);
  // What the display shows for the pointer where it is (XFixes), with its hot spot.
  struct Pointer {
    Picture picture;
    POINT hotSpot{};
  };
  std::optional<Pointer> pointer();
  // Asks for a new size as a pager or a user's drag would (the window manager decides).
  void requestSize(HWND top, int width, int height);
  // The close a window manager sends when its close button is pressed.
  void requestClose(HWND top);
  // The close a pager asks of the window manager (_NET_CLOSE_WINDOW), which passes it on.
  void askWindowManagerToClose(HWND top);
  // A close of one of our windows has reached this process (is in SDL's queue).
  bool closeDelivered();
  // Maximises or restores, or minimises a window as a pager or the window's buttons would.
  void requestMaximized(HWND top, bool maximized);
  void requestMinimized(HWND top);
  // The window manager's state of the window holds that atom ("_NET_WM_STATE_MAXIMIZED_VERT").
  bool hasState(HWND top, const char* state);
  // Takes the keyboard focus from every window, as another program taking it would.
  void dropFocus();
  // Gives a top-level window the keyboard focus, as a window manager does.
  void giveFocus(HWND top);
  // Raises a top-level window over the others, as a window manager does with the window clicked.
  void raise(HWND top);
  // The display stacks top-level window `upper` (its frame, when framed) above `lower`.
  bool stackedAbove(HWND upper, HWND lower);
  // The colour (0xRRGGBB) the screen shows at a point of a window (window co-ordinates).
  std::optional<uint32_t> pixel(HWND hwnd, POINT inWindow);
  // Saves what the screen shows of a window (its top-level window when the display frames it) as a PNG file.
  bool screenshot(HWND hwnd, const std::string& path);
  // The screen's rectangle of a shown window of any program whose title is `title`; none while no
  // such window is shown.
  std::optional<RECT> shownWindowTitled(const std::string& title);
  // All of them, as the display stacks them from the bottom.
  std::vector<RECT> shownWindowsTitled(const std::string& title);
  // Saves what the screen shows in a rectangle as a PNG file.
  bool screenshot(RECT onScreen, const std::string& path);
  // The colours (0xRRGGBB) the screen shows in a rectangle, row after row.
  std::vector<uint32_t> pixels(RECT onScreen);

  // Windows of other programs (a program the test started), by their X window ids.
  // The windows the window manager manages, bottom to top (_NET_CLIENT_LIST_STACKING).
  std::vector<unsigned long> managedWindows();
  // Of those, the ones of a process (_NET_WM_PID).
  std::vector<unsigned long> managedWindowsOf(int pid);
  // The override-redirect windows (menus, pop-ups, notification icons) shown on the screen.
  std::vector<RECT> shownPopups();
  unsigned long transientFor(unsigned long window);
  // The values of a property of 32-bit items, of any type.
  std::vector<unsigned long> values(unsigned long window, const char* property);
  // The window the window manager says has the keyboard (_NET_ACTIVE_WINDOW).
  unsigned long activeWindow();
  std::string title(unsigned long window);
  // The names of the atoms a window's property holds ("_NET_WM_STATE").
  std::vector<std::string> atoms(unsigned long window, const char* property);
  // Where a window is on the screen, alone and with its window manager's frame.
  std::optional<RECT> rect(unsigned long window);
  std::optional<RECT> frameRect(unsigned long window);
  // Asks for the frame of a managed window at that place and size, as a user's drag would.
  void placeFrame(unsigned long window, const RECT& frame);
  void requestMaximized(unsigned long window, bool maximized);
  void requestClose(unsigned long window);
  void askWindowManagerToClose(unsigned long window);
  // Presses keys (X names) for whichever window has the keyboard, without waiting for this process.
  void keysElsewhere(const std::vector<std::string>& keys);
  // Types letters as type() does, for whichever window has the keyboard, without waiting.
  void typeElsewhere(const std::string& letters);
  // Presses or lets go one key (X name) for whichever window has the keyboard, without waiting: a
  // key held down while the program takes it, as a person's finger holds it.
  void keyElsewhere(const std::string& key, bool down);
  void rightClickElsewhere(POINT screen);
  // The window manager has handled what was asked of it before (it answers in order).
  bool windowManagerCaughtUp();

 private:
  unsigned long nativeOf(HWND top);
  void clickElsewhere(POINT screen, unsigned button);
  bool delivered(uint32_t sdlEventType);

  _XDisplay* m_display = nullptr;
  unsigned long m_other = 0;  // the other program's window
};

}  // namespace deskapp_test
