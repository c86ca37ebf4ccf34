// One window of the table: its class, procedure, place in the tree, geometry and paint state.
// Every field is guarded by the window manager's lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Region.h"
#include "platform/ui/WindowClass.h"

namespace skarn {

class MessageQueue;
class PixelBuffer;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<MessageQueue> queue;
  DWORD threadId = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HWND parent = nullptr;  // the desktop window for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT window{};               // in the parent's client coordinates
  RECT client{};               // in the parent's client coordinates
  RECT normal{};               // the window rectangle to restore from minimised or maximised
  std::vector<BYTE> extra;
  Region update;  // in client coordinates
  bool erase = false;
  bool frameDirty = false;
  bool destroying = false;
  HWND lastActivePopup = nullptr;
  HWND focusToGiveBack = nullptr;        // the child that had the focus when the window last lost it
  HICON icons[2] = {};                   // WM_SETICON: [ICON_SMALL], [ICON_BIG]
  std::shared_ptr<PixelBuffer> surface;  // top-level windows only
  bool surfaceDrawn = true;              // a DC may have drawn into the surface since it was last shown

  bool isChild() const { return (style & WS_CHILD) != 0; }
  int clientWidth() const { return client.right - client.left; }
  int clientHeight() const { return client.bottom - client.top; }
};

}  // namespace skarn
