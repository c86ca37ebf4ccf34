// Accelerator tables: keys that become WM_COMMAND for a window before the message is dispatched.
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowOps.h"

namespace {

std::mutex g_mutex;
std::map<HACCEL, std::vector<ACCEL>> g_accels;
// Table handles are numbers counted up from this base in steps of 4, under g_mutex.
uintptr_t g_next = 0x60900000;  // apart from the menus' handles

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  // A null array or a count of zero or less gives no table.
  if (!entries || count <= 0) return nullptr;
  std::lock_guard lock(g_mutex);
  HACCEL h = reinterpret_cast<HACCEL>(g_next += 4);
  // The entries are copied, so the caller's array need not outlive the table.
  g_accels[h].assign(entries, entries + count);
  return h;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResource(instance, name, RT_ACCELERATOR);
  if (!found) return nullptr;
  const auto* entries = static_cast<const ACCEL*>(LockResource(LoadResource(instance, found)));
  size_t room = SizeofResource(instance, found) / sizeof(ACCEL);
  size_t n = 0;
  // Counting stops after the first entry whose fVirt has bit 0x80 set, that entry included, or at
  // the end of the resource.
  while (n < room && !(entries[n++].fVirt & 0x80)) {
  }
  return CreateAcceleratorTable(entries, static_cast<int>(n));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard lock(g_mutex);
  return g_accels.erase(table) != 0;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_accels.find(table);
    if (it == g_accels.end()) return 0;
    // The entries are copied so the lock is released before SendMessage, whose window procedure
    // could call back into these functions on the non-recursive mutex.
    entries = it->second;
  }
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  BYTE mods =
      static_cast<BYTE>((GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) |
                        (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) | (GetKeyState(VK_MENU) < 0 ? FALT : 0));
  for (const ACCEL& a : entries) {
    bool virt = a.fVirt & FVIRTKEY;
    // Virtual-key entries match only key-down messages and character entries only character
    // messages; the key must equal wParam.
    if (virt != keyDown || a.key != msg->wParam) continue;
    // The modifier set must match exactly: a Ctrl+S entry does not fire for Ctrl+Shift+S.
    if (virt && (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    // Character entries compare only the Alt state.
    if (!virt && (a.fVirt & FALT) != (mods & FALT)) continue;
    // The first matching entry wins; a high word of 1 in wParam marks the command as coming from
    // an accelerator.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
