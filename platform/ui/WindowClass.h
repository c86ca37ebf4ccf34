// A registered window class: what RegisterClass(Ex) stored, plus its class extra bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

namespace skarn {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  // A menu named by number keeps the number; a named menu keeps its text in menuNameText.
  LPCSTR menuName = nullptr;
  std::string menuNameText;
  std::vector<BYTE> extra;
  bool system = false;
};

}  // namespace skarn
