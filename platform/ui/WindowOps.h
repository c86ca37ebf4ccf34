// Operations on the window table shared by the window, message, paint and input code.
// Functions named ...Locked expect the window manager's lock to be held.
#pragma once

#include <string>

#include "platform/ui/WindowManager.h"

namespace skarn {

// Adds `clientRegion` (client coordinates of `w`) to the update region of `w` and, when asked, to
// the overlapped parts of its visible descendants. Hidden windows collect nothing.
void invalidateLocked(WindowManager& wm, Window& w, const Region& clientRegion, bool erase, bool children);
void invalidateAllLocked(WindowManager& wm, Window& w);
// Marks the frame (non-client area) of a window for repainting (takes the lock).
void invalidateFrame(HWND hwnd);
// The first window of the queue's thread that needs painting, parents before children.
HWND findPaintWindowLocked(WindowManager& wm, const MessageQueue& q, HWND filter);
// Whether the program runs as a test (SKARN_TEST set): on the headless display a loop that would
// wait for input with nothing left to do ends the program instead.
bool runningUnderTest();
bool isDescendantLocked(WindowManager& wm, HWND ancestor, HWND hwnd);
// Input (lock held): queues an input message for the window's thread; sets a key of the
// asynchronous key state (keys down toggle).
void pushInput(Window& target, UINT msg, WPARAM wParam, LPARAM lParam, int key, bool down,
               std::string text = {});
void setAsyncKey(BYTE* keys, int vk, bool down);
// The keys typed ahead on the queue's thread go on, now that the window with its focus (or its
// active window) takes input again; they keep waiting while it does not (lock held).
void releaseTypedAheadLocked(WindowManager& wm, MessageQueue& q);
// Whether the window takes mouse and keyboard input (lock held): neither it nor a window it lies
// in is disabled. A window disabled under a modal dialog gets no input, its menu bar included.
bool takesInputLocked(WindowManager& wm, const Window& w);
// The child of a top-level window that had the focus when the window was last deactivated or
// disabled, while it is still there, shown and enabled; null otherwise.
HWND focusToGiveBack(HWND top);

// The window table for the window functions (lock held): a window or ERROR_INVALID_WINDOW_HANDLE;
// taking a window out of its parent's children and putting it in (on top, or at the bottom).
Window* findOrFail(WindowManager& wm, HWND hwnd);
void unlinkLocked(WindowManager& wm, Window& w);
void linkLocked(WindowManager& wm, Window& w, HWND parentHandle, bool atBottom);
bool isTopLevelLocked(WindowManager& wm, const Window& w);
// The extra bytes of a window or class: `size` bytes at `index`; `ok` false when out of range.
LONG_PTR readExtra(const std::vector<BYTE>& bytes, int index, size_t size, bool& ok);
LONG_PTR writeExtra(std::vector<BYTE>& bytes, int index, size_t size, LONG_PTR value);
// Asks the window for its client area (WM_NCCALCSIZE) and keeps it (takes the lock).
void applyClientRect(HWND hwnd);

// The surface of a top-level window, made or remade to the window's size (lock held).
std::shared_ptr<PixelBuffer> surfaceOfLocked(Window& top);

// Device contexts for painting, given by the drawing layer.
HDC openWindowDC(HWND hwnd, bool clientOnly, const Region* clip);
void closeWindowDC(HDC hdc);
// Draws the default background and frame.
void eraseWithClassBrush(HWND hwnd, HDC hdc);
void drawDefaultFrame(HWND hwnd);
// The caret is taken off a window while it paints and put back afterwards.
void hideCaretForPaint(HWND hwnd);
void showCaretAfterPaint(HWND hwnd);
// The brush DefWindowProc answers to WM_CTLCOLOR... with (colours set on the DC).
HBRUSH defaultControlColour(UINT msg, HDC hdc);
// The region behind a region handle, or null.
const Region* regionOfHandle(HRGN region);
void setRegionOfHandle(HRGN region, const Region& value);

}  // namespace skarn
