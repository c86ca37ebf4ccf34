// The other process of the window layer's two-process tests: "UiPeer <ready-file>".
// It makes one visible top-level window of class "SkarnUiPeer" titled "Peer" and a hidden popup it
// owns (class "SkarnUiPeerPopup"), writes its process slot, the window's handle, its process id
// and its thread id to the ready file and runs its message loop (at most 60 seconds).
//
// Messages (test numbers above WM_APP):
//   0x8001 returns wParam + lParam          0x8002 hangs the thread (30 seconds)
//   0x8003 returns the number of the registered message "Skarn.Test.Shared"
//   0x8004 sends 0x8005 to the window wParam names and returns its answer + 1
//   0x8006 answers 5 with ReplyMessage, then stays busy for 30 seconds
//   0x8007 disables its window               0x8008 (posted) posts 0x8009 with lParam + 1 to wParam
//   WM_COPYDATA returns dwData * 1000 + the sum of the data's bytes
//   WM_DDE_EXECUTE returns 1 when the command text is "[open]"
//   0x800A sets its title to "Peer renamed"  0x800B returns IsWindowEnabled of its window
//   "Skarn.Test.Broadcast" (registered) is counted; 0x800C returns count * 1000 + its last wParam
//   0x8010 (declared a pointer message) and 0x8011 (declared for wParam 1001-1004) are counted and
//   answer 77 and wParam; 0x800D returns how many of them arrived
//   0x800E returns InSendMessageEx; with wParam 1 it first answers that through ReplyMessage and
//   keeps what InSendMessageEx says after the reply, which 0x800F returns
//   0x8012 calls ShowWindow(wParam, lParam) and returns its result + 10 * the error it left (0 if none)
//   0x8013 makes an edit control inside its window and gives it the focus; 0x8014 returns the
//   length of the edit's text; 0x8015 returns how many WM_CHAR its window itself got; 0x8016
//   (posted) waits until a WM_CHAR has come for it and only then makes the edit and gives it the
//   focus, as a dialog that is still starting up when a person types
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Process.h"
#include "platform/base/Thread.h"
#include "platform/ipc/Bus.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ui/UI.h"

namespace {

UINT g_broadcast = 0;
LRESULT g_broadcastCount = 0;
LRESULT g_broadcastLast = 0;

LRESULT g_pointerArrivals = 0;
LRESULT g_afterReply = 0;
HWND g_edit = nullptr;
LRESULT g_ownChars = 0;

LRESULT CALLBACK peerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == g_broadcast) {
    ++g_broadcastCount;
    g_broadcastLast = static_cast<LRESULT>(wParam);
    return 0;
  }
  switch (msg) {
    case 0x8001:
      return static_cast<LRESULT>(wParam + lParam);
    case 0x8002:
      std::this_thread::sleep_for(std::chrono::seconds(30));
      return 0;
    case 0x8003:
      return RegisterWindowMessage("Skarn.Test.Shared");
    case 0x8004:
      return SendMessage(reinterpret_cast<HWND>(wParam), 0x8005, 0, 0) + 1;
    case 0x8006:
      ReplyMessage(5);
      std::this_thread::sleep_for(std::chrono::seconds(30));
      return 6;
    case 0x8007:
      EnableWindow(hwnd, FALSE);
      return 1;
    case 0x8008:
      PostMessage(reinterpret_cast<HWND>(wParam), 0x8009, 0, lParam + 1);
      return 0;
    case 0x800A:
      return SetWindowText(hwnd, "Peer renamed");
    case 0x800B:
      return IsWindowEnabled(hwnd);
    case 0x800C:
      return g_broadcastCount * 1000 + g_broadcastLast;
    case 0x8010:
      ++g_pointerArrivals;
      return 77;
    case 0x8011:
      ++g_pointerArrivals;
      return static_cast<LRESULT>(wParam);
    case 0x800D:
      return g_pointerArrivals;
    case 0x800E:
      if (wParam != 1) return static_cast<LRESULT>(InSendMessageEx(nullptr));
      ReplyMessage(static_cast<LRESULT>(InSendMessageEx(nullptr)));
      g_afterReply = static_cast<LRESULT>(InSendMessageEx(nullptr));
      return 0;
    case 0x800F:
      return g_afterReply;
    case 0x8013:
      g_edit =
          CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, hwnd, nullptr, nullptr, nullptr);
      SetFocus(g_edit);
      return GetFocus() == g_edit;
    case 0x8016: {
      MSG pending;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!PeekMessage(&pending, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return peerProc(hwnd, 0x8013, 0, 0);
    }
    case 0x8014:
      return g_edit ? GetWindowTextLength(g_edit) : -1;
    case 0x8015:
      return g_ownChars;
    case WM_CHAR:
      ++g_ownChars;
      return 0;
    case 0x8012: {
      SetLastError(0);
      BOOL shown = ShowWindow(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
      return shown + 10 * static_cast<LRESULT>(GetLastError());
    }
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      LRESULT sum = 0;
      for (DWORD i = 0; i < cds->cbData; ++i) sum += static_cast<const unsigned char*>(cds->lpData)[i];
      return static_cast<LRESULT>(cds->dwData) * 1000 + sum;
    }
    case WM_DDE_EXECUTE: {
      auto block = reinterpret_cast<HGLOBAL>(lParam);
      const char* text = static_cast<const char*>(GlobalLock(block));
      LRESULT same = text && std::strcmp(text, "[open]") == 0;
      GlobalUnlock(block);
      return same;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  skarn::ipc::WindowBus::setHungThreshold(300);
  g_broadcast = RegisterWindowMessage("Skarn.Test.Broadcast");
  skarn::DeclarePointerMessage(0x8010);
  skarn::DeclarePointerMessage(0x8011, 1001, 1004);
  WNDCLASS wc{};
  wc.lpfnWndProc = peerProc;
  wc.lpszClassName = "SkarnUiPeer";
  RegisterClass(&wc);
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkarnUiPeerPopup";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("SkarnUiPeer", "Peer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  if (!hwnd) return 3;
  if (!CreateWindow("SkarnUiPeerPopup", "Peer popup", WS_POPUP, 0, 0, 10, 10, hwnd, nullptr, nullptr,
                    nullptr))
    return 4;
  std::string ready = argv[1];
  {
    std::ofstream out(ready + ".tmp");
    out << skarn::ipc::Bus::get().slot() << " " << reinterpret_cast<uintptr_t>(hwnd) << " "
        << GetCurrentProcessId() << " " << GetCurrentThreadId() << "\n";
  }
  std::filesystem::rename(ready + ".tmp", ready);
  SetTimer(nullptr, 0, 60000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && !msg.hwnd) break;
    DispatchMessage(&msg);
  }
  return 0;
}
