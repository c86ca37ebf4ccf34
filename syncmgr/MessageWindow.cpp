/*
 * Binds a hidden window to a handler. The constructor registers the class, creates the window and
 * stores the object in its user data. Procedure finds the object there for each message, and the
 * destructor unhooks it before destroying the window.
 */
#include "syncmgr/MessageWindow.h"

namespace skarn::standin {

MessageWindow::MessageWindow(const std::string& className, const std::string& title, Handler handler)
    : m_handler(std::move(handler)) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &MessageWindow::Procedure;
  wc.lpszClassName = className.c_str();
  ::RegisterClass(&wc);  // a second window of the class finds it registered
  m_hwnd = ::CreateWindowEx(0, className.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  // Messages sent during CreateWindowEx, such as WM_CREATE, come before this line and go to
  // DefWindowProc.
  if (m_hwnd) ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageWindow::~MessageWindow() {
  if (m_hwnd && ::IsWindow(m_hwnd)) {
    ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hwnd);
  }
}

LRESULT CALLBACK MessageWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self && self->m_handler)
    if (std::optional<LRESULT> answer = self->m_handler(message, wParam, lParam)) return *answer;
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

int ServeMessages() {
  MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  // The code PostQuitMessage gave, carried by WM_QUIT.
  return static_cast<int>(msg.wParam);
}

}  // namespace skarn::standin
