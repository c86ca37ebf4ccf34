/*
 * Tests two framework hooks. The window-creation hook runs before a new window's first message;
 * here it subclasses an edit so that the replacement procedure logs every message,
 * WM_GETMINMAXINFO included. The modal message filter sees a modal dialog's messages before the
 * dialog does, and a TRUE return keeps a message away from the dialog. Both hooks are
 * process-wide, so the creation hook unsets itself after the first window and the filter is unset
 * at the end of its test. The hook procedures keep their state in globals or statics because
 * WNDPROC and the filter take no captures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/ui/Headless.h"
#include "platform/ui/UI.h"

namespace {

std::vector<UINT> g_firstMessages;
HWND g_hooked = nullptr;
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK watchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_firstMessages.push_back(msg);
  // Forwards to the original edit procedure, so the window still behaves as an edit, as the text
  // round trip below shows.
  return CallWindowProc(g_editProc, hwnd, msg, wParam, lParam);
}

TEST(FrameworkHooks, TheCreationHookMaySubclassAWindowBeforeItsFirstMessage) {
  g_firstMessages.clear();
  skarn::setWindowCreationHook([](HWND hwnd) {
    g_hooked = hwnd;
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchProc)));
    skarn::setWindowCreationHook(nullptr);  // only the first window
  });
  HWND edit = CreateWindow("EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(g_hooked, edit);
  ASSERT_GE(g_firstMessages.size(), 2u);
  // WM_GETMINMAXINFO arrives even before WM_NCCREATE, so subclassing later than the creation hook
  // would miss messages.
  EXPECT_EQ(g_firstMessages[0], static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_EQ(g_firstMessages[1], static_cast<UINT>(WM_NCCREATE));
  SetWindowText(edit, "still an edit");
  char text[32]{};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "still an edit");
  DestroyWindow(edit);
}

const skarn::res::DialogItem kItems[] = {
    {"EDIT", "", 10, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 80, 12},
};
const skarn::res::Dialog kDialog{WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                 0,
                                 0,
                                 0,
                                 100,
                                 40,
                                 "Filtered",
                                 nullptr,
                                 0,
                                 8,
                                 "MS Shell Dlg",
                                 kItems};

// Returns TRUE only for WM_INITDIALOG and ends the dialog on IDCANCEL; every other message gets
// default handling.
INT_PTR CALLBACK plainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return msg == WM_INITDIALOG;
}

TEST(FrameworkHooks, TheModalFilterSeesMessagesBeforeTheDialogAndMayKeepThem) {
  // Statics rather than captures, because the filter lambda must convert to a plain function
  // pointer.
  static std::vector<int> codes;
  static HWND modal = nullptr;
  codes.clear();
  skarn::setModalMessageFilter([](int code, HWND dialog, MSG* msg) -> BOOL {
    if (msg->message != WM_CHAR) return FALSE;
    codes.push_back(code);
    modal = dialog;
    return msg->wParam == 'x';  // 'x' never reaches the edit
  });
  skarn::DialogScript::clear();
  skarn::DialogScript::expect({"Filtered", [](HWND) { skarn::Headless::typeText("axb"); }, 0});
  skarn::DialogScript::expect({"Filtered",
                               [](HWND dialog) {
                                 char text[16]{};
                                 GetDlgItemText(dialog, 10, text, sizeof text);
                                 EXPECT_STREQ(text, "ab");
                                 EXPECT_EQ(modal, dialog);
                               },
                               IDCANCEL});
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kDialog, nullptr, plainProc, 0), IDCANCEL);
  // The filter sees one WM_CHAR for each of 'a', 'x' and 'b', the swallowed 'x' included, each
  // reported with kModalFilterDialogBox.
  EXPECT_EQ(codes, (std::vector<int>{skarn::kModalFilterDialogBox, skarn::kModalFilterDialogBox,
                                     skarn::kModalFilterDialogBox}));
  skarn::setModalMessageFilter(nullptr);
}

}  // namespace
