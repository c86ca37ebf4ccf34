// The SDL backend: one SDL window per shown top-level window of the thread that first showed a
// window (SDL is only ever called from that thread, but for the thread-safe SDL_PushEvent that
// wakes it), showing the window's surface; SDL input is turned into window messages; files dropped
// from the desktop go to the drop target of the window under the pointer as CF_HDROP. Top-most
// windows (WS_EX_TOPMOST) stay above the others and out of the task bar. Typed text beyond ASCII
// arrives as input-method results (InputQueue::compose); a dead key or Compose sequence left
// unfinished is dropped by the display's input method when the focus moves or a button is pressed.
//
// Windows with a caption are the window manager's to decorate, move, size, maximise, minimise and
// close: its moves and sizes come back as SetWindowPos (WM_MOVE, WM_SIZE), its maximising and
// minimising as the window's state (IsZoomed, IsIconic, WM_SIZE), its close as SC_CLOSE, and the window's
// minimum tracking size (WM_GETMINMAXINFO) is its minimum size there. Caption-less tool and
// top-most windows (drop-down lists, menus, tooltips) are pop-ups the window manager leaves alone:
// they show where they are placed and never take the keyboard focus. Only windows drawn into since
// they were last shown are copied to the display, and the display's software surface is used
// without a GL renderer.
//
// A top-level window's icon (WM_SETICON, the big one before the small one) is its icon on the
// display; the process's cursor (SetCursor) is the pointer's picture over the windows: a system
// cursor as the display's cursor of that kind, a module's cursor as its picture with its hot spot.
// An open menu holds the display's keyboard, so its keys work whichever window has the display's
// focus. While a pop-up (a menu, a drop-down list) holds the mouse capture, the display's pointer is
// held for it too: a press on another program's window or on the desktop's background comes to the
// pop-up as a click outside it (as a window with the capture gets every click), which closes it.
//
// When another program takes the display's keyboard, the desktop goes to the background as a
// program does when another is activated: its focus window loses the focus, its active window
// hears WM_ACTIVATE (WA_INACTIVE) and its top-level windows WM_ACTIVATEAPP; when the keyboard comes
// back, the window given it is activated and the control that had the focus has it again.
//
// On X only the backend's thread speaks to the display: it sleeps on the display's connection
// together with an event of its own, which other threads set to wake it. When the connection breaks
// (the X server ended, as at many log-outs), that thread finds it, nothing calls SDL or the window
// system again (not the rest of the step that found it, nor the event pump after it), and the
// session ends for the process without the display (SessionEnd::endWithoutDisplay): the windows
// save as at a termination signal, then the process ends. A connection that breaks while SDL starts
// ends the process through the same path; a display that takes the connection and never answers
// (its server stopped, a forwarding gone dead) ends the start after kAnswerPatienceMs, saying so.
// SDL takes no termination signal for itself: they all reach the session's end (SessionEnd).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/Backend.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;

namespace skarn {

class WakeEvent;

class SdlBackend : public Backend {
 public:
  static constexpr uint32_t kAnswerPatienceMs = 10000;

  SdlBackend() = default;
  ~SdlBackend() override;

  void topLevelChanged(HWND hwnd) override;
  void topLevelDestroyed(HWND hwnd) override;
  void topLevelActivated(HWND hwnd) override;
  void topLevelShownInactive(HWND hwnd) override;
  void endComposition() override;
  bool open(std::string* why) override;
  bool waitForEvents(uint32_t ms) override;
  void wake() override;
  bool hasNativeWindow(HWND hwnd) override;
  uint64_t nativeWindow(HWND hwnd) override;
  bool setClipboardText(const std::string& text) override;
  std::optional<std::string> clipboardText() override;
  std::optional<RECT> screen() override;
  std::optional<RECT> workArea() override;
  std::optional<RECT> frameExtents(HWND hwnd) override;

 private:
  struct Native {
    SDL_Window* window = nullptr;
    RECT shown{};                 // the window's rectangle as the display has it
    bool popup = false;           // left alone by the window manager, never focused
    bool exposed = true;          // the display lost or never had its pixels
    HICON icon = nullptr;         // the window icon the display shows
    std::optional<RECT> extents;  // the window manager's frame round it, last seen in the normal state
  };

  // Makes an SDL call that reads the display's events or waits for its answer: SDL's reading of
  // events (also while it waits for the clipboard's owner) and its waits until the display has mapped
  // a window it shows (also on a restore) or unmapped one it hides (also before a destroy). A display
  // lost meanwhile is never answered, and SDL reading on would go round without end or read what is
  // not there, so the thread does not go back into the call (displayLost).
  // Once the display is lost the call is not made (its result is a default one).
  template <class Call>
  auto readingTheDisplay(Call&& call) {
    using Result = decltype(call());
    if (lost()) return Result();
    struct Marked {
      bool& flag;
      bool before;
      ~Marked() { flag = before; }
    } marked{m_readingTheDisplay, std::exchange(m_readingTheDisplay, true)};
    return call();
  }
  // The display went away (or SDL never started): from then on nothing calls SDL or the window
  // system's library, on any thread. Looked at before each call that reaches them, since any of
  // them may be the one that finds the connection broken.
  bool lost() const { return m_failed; }
  bool pollEvent(SDL_Event& e);
  bool onBackendThread();
  bool servesThisThread() const;
  bool startSdl();
  void watchTheConnection();
  void endWithTheDisplay();
  void displayLost();
  [[noreturn]] void displayLostWhileStarting();
  [[noreturn]] void displayDoesNotAnswer(bool opening);
  static int connectionOf(SDL_Window* window);
  bool nextEvent(SDL_Event& e, uint32_t ms);
  void endPendingComposition();
  void create(HWND hwnd, const RECT& r, const char* title);
  std::optional<RECT> displayRect(bool usable);
  void noteExtents(Native& n);
  std::optional<RECT> askWindowManagerForExtents();
  void describeDialog(HWND hwnd, SDL_Window* window, DWORD style, DWORD exStyle);
  static void askNotToBeFocused(SDL_Window* window);
  void present();
  void showCursor();
  SDL_Cursor* cursorFor(HCURSOR cursor);
  void followDisplay(HWND hwnd, const SDL_WindowEvent& e);
  void followState(HWND hwnd);
  void askForState(SDL_Window* window, DWORD state, uint32_t flags);
  void keepAbove(HWND hwnd, Native& n);
  void showIcon(HWND hwnd, Native& n);
  static bool isMenu(HWND hwnd);
  static bool modalOver(HWND hwnd);
  HWND modalDialogOf(HWND hwnd);
  bool raiseDialogOver(HWND hwnd);
  void grabKeyboard(HWND hwnd);
  void regrabKeyboard();
  void releaseKeyboard();
  HWND popupHoldingMouse();
  void holdPointer();
  void windowSystemEvent(const SDL_Event& event);
  void followFocusAway();
  void focusCameBack(HWND hwnd);
  HWND keyboardOwnerFor(HWND hwnd);
  static void tellActivation(bool active);
  void handle(const SDL_Event& event);
  HWND windowOf(uint32_t sdlWindowId) const;
  void deliverDroppedFiles(uint32_t sdlWindowId);
  void takeKey(const SDL_KeyboardEvent& key);
  void typeText(const char* text);

  std::atomic<bool> m_started{false};
  SDL_Window* m_waker = nullptr;  // a hidden window: the display's connection, and SDL's own wake-up
  int m_connection = -1;          // the X display's connection the backend's thread sleeps on; -1 elsewhere
  std::unique_ptr<WakeEvent> m_wake;  // wakes that sleep (set from any thread)
  std::atomic<bool> m_failed{false};  // SDL did not start, or the display went away: SDL is left alone
  std::string m_startError;           // why SDL did not start
  bool m_opening = false;             // open() is starting SDL: its caller says why it failed
  std::atomic<bool> m_compositionToEnd{false};  // asked for on another thread, done before the next wait
  std::thread::id m_thread;
  bool m_readingTheDisplay = false;  // in an SDL call that reads the display (backend thread)
  std::map<HWND, Native> m_windows;
  bool m_following = false;  // a move or size of the display's is being applied: not given back
  std::vector<std::string> m_droppedFiles;   // files of a desktop drop, until it completes
  bool m_textDropped = false;                // the last key came with Ctrl or Alt: its text is left out
  bool m_notAlt = false;                     // the display's last key is no Alt on its layout (AltGr)
  HCURSOR m_cursor = nullptr;                // the cursor the display shows
  std::map<HCURSOR, SDL_Cursor*> m_cursors;  // made once for each cursor shown
  HWND m_keyboardGrab = nullptr;             // the open menu that holds the display's keyboard
  std::vector<HWND> m_shownInactive;         // shown without activation before their native window was made
  bool m_pointerHeld = false;                // the display's pointer is held for a pop-up
  bool m_focusLeft = false;                  // a window lost the display's keyboard in this batch
  bool m_inBackground = false;               // another program has the display's keyboard
  HWND m_activeBefore = nullptr;             // the active and focus windows when it took it
  HWND m_focusBefore = nullptr;
  std::optional<RECT> m_extents;  // the frame last seen round a normal window, or the one asked for
  bool m_extentsAsked = false;    // the window manager was asked (once) what frame it gives
  std::mutex m_displayMutex;      // guards the two rectangles below, read from any thread
  std::optional<RECT> m_screen;
  std::optional<RECT> m_workArea;
};

}  // namespace skarn
