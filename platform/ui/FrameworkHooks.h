// Two per-thread hooks for a class library built on this layer:
// - the creation hook sees every window the thread creates, as soon as its handle exists and
//   before its first message (WM_GETMINMAXINFO / WM_NCCREATE), so it may subclass the window;
// - the modal message filter sees each message a modal dialog or message box loop of the thread
//   takes, before the dialog's keyboard handling; TRUE means it was handled and goes no further.
#pragma once
#include "platform/ui/WinUser.h"

namespace skarn {

constexpr int kModalFilterDialogBox = 0;   // MSGF_DIALOGBOX
constexpr int kModalFilterMessageBox = 1;  // MSGF_MESSAGEBOX

using WindowCreationHook = void (*)(HWND hwnd);
using ModalMessageFilter = BOOL (*)(int code, HWND modalWindow, MSG* msg);

// Each returns the hook it replaces; nullptr removes the hook.
WindowCreationHook setWindowCreationHook(WindowCreationHook hook);
ModalMessageFilter setModalMessageFilter(ModalMessageFilter filter);

// Called by the window layer.
void callWindowCreationHook(HWND hwnd);
BOOL callModalMessageFilter(int code, HWND modalWindow, MSG* msg);

}  // namespace skarn
