// The input-method context: how typed text beyond ASCII reaches a window. A composition arrives as
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION with GCS_RESULTSTR in lParam, WM_IME_ENDCOMPOSITION;
// while the window handles WM_IME_COMPOSITION, ImmGetCompositionString gives the result (UTF-8).
// DefWindowProc turns the result into one posted WM_IME_CHAR per character (wParam holds the
// character's UTF-8 bytes, the first in the highest byte used: "é" is 0xC3A9), and each WM_IME_CHAR
// into one posted WM_CHAR per byte, first byte first.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WinUser.h"

DECLARE_SKARN_HANDLE(HIMC);

constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_RESULTSTR = 0x0800;
constexpr LONG IMM_ERROR_NODATA = -1;
constexpr LONG IMM_ERROR_GENERAL = -2;

// The input context of the window's thread; null for a window that does not exist.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// GCS_RESULTSTR: the result of the composition being delivered, in bytes, without a terminating
// zero; with bufferBytes 0 only its size. A buffer too small gets the whole characters that fit.
// GCS_COMPSTR: 0 (no composition text is shown while it is being typed). Other kinds and unknown
// contexts: IMM_ERROR_GENERAL.
LONG ImmGetCompositionString(HIMC context, DWORD kind, LPVOID buffer, DWORD bufferBytes);
