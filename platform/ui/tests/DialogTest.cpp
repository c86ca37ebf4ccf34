/*
 * Tests dialogs built from in-memory templates and shown modally with DialogBoxIndirectParam or
 * modelessly with CreateDialogIndirectParam, along with message boxes. DialogScript answers modal
 * loops. Each expected entry names the window and may run an action with its handle. The window
 * then ends with the entry's result, or, when that result is 0, the action's own input must end
 * it. settingsProc and notesProc copy control state into g_outcome and g_notes when IDOK or
 * IDCANCEL arrives, so tests can read the results after the dialog is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kName = 100, kCheck = 101, kRadio1 = 102, kRadio2 = 103, kLabel = 104;

// Item order sets tab order and groups: the label comes just before the edit, so its mnemonic
// reaches the edit; "One" opens the radio group that "Two" joins; and OK's WS_GROUP closes that
// group.
const res::DialogItem kItems[] = {
    {"STATIC", "&Name:", kLabel, WS_VISIBLE | SS_LEFT, 0, 7, 7, 40, 8},
    {"EDIT", "", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 7, 100, 12},
    {"BUTTON", "&Check", kCheck, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 24, 60, 10},
    {"BUTTON", "One", kRadio1, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 7, 38, 50, 10},
    {"BUTTON", "Two", kRadio2, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 60, 38, 50, 10},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 50, 60, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 105, 60, 50, 14},
};
const res::Dialog kSettings{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                            0,
                            0,
                            0,
                            165,
                            80,
                            "Settings",
                            nullptr,
                            0,
                            8,
                            "MS Shell Dlg",
                            kItems};

// What settingsProc saw when the dialog ended; ended stays 0 until IDOK or IDCANCEL arrives, and
// KeyboardTable relies on this.
struct Outcome {
  std::string name;
  UINT check = 0;
  int ended = 0;
};
Outcome g_outcome;

INT_PTR CALLBACK settingsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(dlg, kName, "start");
    CheckRadioButton(dlg, kRadio1, kRadio2, kRadio1);
    // Returning TRUE from WM_INITDIALOG leaves the initial focus to the dialog manager, which the
    // tests expect on the name edit, the first tab stop.
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    char name[64];
    // The controls are read before EndDialog, while they still exist; a name longer than 63
    // characters is cut to fit the buffer.
    GetDlgItemText(dlg, kName, name, sizeof name);
    g_outcome = {name, IsDlgButtonChecked(dlg, kCheck), LOWORD(wParam)};
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting here keeps a result or a leftover expectation from one test from answering the
    // next.
    g_outcome = {};
    DialogScript::clear();
  }
};

TEST_F(DialogTest, AModalDialogIsAnsweredByTheScript) {
  DialogScript::expect({"Settings",
                        [](HWND dlg) {
                          SetDlgItemText(dlg, kName, "typed");
                          CheckDlgButton(dlg, kCheck, BST_CHECKED);
                        },
                        IDOK});
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kSettings, nullptr, settingsProc, 0), IDOK);
  EXPECT_EQ(g_outcome.name, "typed");
  EXPECT_EQ(g_outcome.check, BST_CHECKED);
  // A pending count of 0 shows the Settings entry was used.
  EXPECT_EQ(DialogScript::pending(), 0u);
}

TEST_F(DialogTest, TheSameDialogDrivenByKeysAndClicks) {
  // With a result of 0 the script does not close the dialog, so the Enter pressed at the end must
  // end it through the default button.
  DialogScript::expect({"Settings",
                        [](HWND dlg) {
                          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kName));  // the first tab stop
                          Headless::typeText("Ann");                      // replaces the selected "start"
                          Headless::chord({VK_MENU}, 'C');                // mnemonic: the check box
                          Headless::pressKey(VK_TAB);                     // to the radio group
                          Headless::pressKey(VK_DOWN);                    // arrow within the group
                          RECT r;
                          // GetWindowRect gives screen coordinates, which Headless::click takes;
                          // Alt+C left the box checked, so the two clicks end with it checked
                          // again.
                          GetWindowRect(GetDlgItem(dlg, kCheck), &r);
                          Headless::click(r.left + 5, (r.top + r.bottom) / 2);  // unchecks again
                          Headless::click(r.left + 5, (r.top + r.bottom) / 2);  // and checks
                          Headless::pressKey(VK_RETURN);                        // the default button
                        },
                        0});
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kSettings, nullptr, settingsProc, 0), IDOK);
  EXPECT_EQ(g_outcome.name, "Ann");
  EXPECT_EQ(g_outcome.check, BST_CHECKED);
}

TEST_F(DialogTest, KeyboardTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::vector<int>, int>> chords;  // modifiers and key
    int focusId;
    int ended;
  };
  // Each case starts on the name edit. Tab reaches the check box, and Shift+Tab wraps to Cancel,
  // the last tab stop. Three Tabs pass One but skip Two, which is in One's group and no tab stop,
  // to reach OK. Alt+N from the check box lands on the edit after its label. A focusId of -1 skips
  // the focus check for cases that end the dialog.
  const Case cases[] = {
      {"tab goes to the next tab stop", {{{}, VK_TAB}}, kCheck, 0},
      {"shift+tab goes back, wrapping", {{{VK_SHIFT}, VK_TAB}}, IDCANCEL, 0},
      {"tab skips the rest of a group", {{{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}}, IDOK, 0},
      {"arrows move within a group", {{{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_RIGHT}}, kRadio2, 0},
      {"a static's mnemonic focuses the next control", {{{}, VK_TAB}, {{VK_MENU}, 'N'}}, kName, 0},
      {"enter presses the default button", {{{}, VK_RETURN}}, -1, IDOK},
      {"escape cancels", {{{}, VK_ESCAPE}}, -1, IDCANCEL},
  };
  for (const Case& c : cases) {
    g_outcome = {};
    // A fresh modeless dialog for each case, so every key sequence starts from the initial focus
    // and an untouched form.
    HWND dlg = CreateDialogIndirectParam(nullptr, &kSettings, nullptr, settingsProc, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    for (const auto& [mods, key] : c.chords) {
      std::initializer_list<int> none{};
      if (mods.empty())
        Headless::pressKey(key);
      else if (mods.size() == 1)
        Headless::chord({mods[0]}, key);
      (void)none;
      // A modeless dialog has no modal loop, so this loop passes each queued message through
      // IsDialogMessage for the Tab, arrow, mnemonic, Enter and Escape handling; only the messages
      // it declines are translated and dispatched.
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(dlg, &m)) {
          TranslateMessage(&m);
          DispatchMessage(&m);
        }
    }
    if (c.focusId >= 0) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.focusId)) << c.what;
    }
    // ended was reset at the start of this case, so it is non-zero only if these keys sent IDOK or
    // IDCANCEL.
    EXPECT_EQ(g_outcome.ended, c.ended) << c.what;
    DestroyWindow(dlg);
  }
}

TEST_F(DialogTest, MessageBoxesAnswerWithTheirButtons) {
  // Entries are used in the order the boxes appear; this one answers the Yes/No box with No.
  DialogScript::expect({"Delete the record", nullptr, IDNO});
  DialogScript::expect({"Saved", nullptr, IDCANCEL});  // Escape on a lone OK answers OK
  EXPECT_EQ(MessageBox(nullptr, "Delete the record?", "Agenda", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Saved.", "Agenda", MB_OK), IDOK);
  // Each element is the caption and text of a box shown, in order.
  auto shown = DialogScript::takeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Agenda", "Delete the record?"}));
  // Only the question box beeps with its icon type; the MB_OK box, having no icon flag, adds no
  // entry.
  EXPECT_EQ(Headless::takeBeeps(), std::vector<UINT>{MB_ICONQUESTION});
}

// A dialog or message box opened over a dialog, then closed with Escape, leaves the keyboard on
// the control that had it, whether the one over it takes the focus in its set-up (the message box)
// or only when it is shown (the dialog). The dialog, whose template holds no place, stands centred
// on the one below.
TEST_F(DialogTest, TheKeyboardComesBackToTheControlThatHadItUnderANestedDialog) {
  const res::Dialog over{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                         0,
                         0,
                         0,
                         100,
                         40,
                         "Over",
                         nullptr,
                         0,
                         8,
                         "MS Shell Dlg",
                         kItems};
  // The over template lacks DS_CENTER, and openBox captions its box "Over" too, so one script
  // entry answers either inner window.
  auto openDialog = [&](HWND owner) { DialogBoxIndirectParam(nullptr, &over, owner, settingsProc, 0); };
  auto openBox = [](HWND owner) { MessageBox(owner, "Saved.", "Over", MB_OK); };
  const struct {
    // std::function lets the two lambdas, which have different types, share one array.
    std::function<void(HWND)> open;
    bool centred;  // a message box stands centred on the screen
  } cases[] = {{openDialog, true}, {openBox, false}};
  for (const auto& c : cases) {
    HWND focus = nullptr, back = nullptr;
    RECT outer{}, inner{};
    DialogScript::expect({"Settings",
                          [&](HWND dlg) {
                            GetWindowRect(dlg, &outer);
                            focus = GetDlgItem(dlg, kCheck);
                            SetFocus(focus);
                            c.open(dlg);
                            back = GetFocus();
                          },
                          IDCANCEL});
    DialogScript::expect({"Over",
                          [&](HWND dlg) {
                            GetWindowRect(dlg, &inner);
                            Headless::pressKey(VK_ESCAPE);
                          },
                          0});
    DialogBoxIndirectParam(nullptr, &kSettings, nullptr, settingsProc, 0);
    EXPECT_EQ(back, focus);
    if (!c.centred) continue;
    // Integer halves round down, so the two centres may differ by a pixel.
    EXPECT_NEAR((inner.left + inner.right) / 2, (outer.left + outer.right) / 2, 1);
    EXPECT_NEAR((inner.top + inner.bottom) / 2, (outer.top + outer.bottom) / 2, 1);
    Headless::takeBeeps();
  }
}

TEST_F(DialogTest, AModalLoopWithNothingLeftToDoStopsAndNamesTheDialog) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // No entry is queued, so nothing answers the box, and the process must die with output that
  // contains the caption.
  EXPECT_DEATH(MessageBox(nullptr, "Nobody answers", "Lonely box", MB_OK), "Lonely box");
}

}  // namespace

namespace {

constexpr int kNotes = 200, kLines = 201;

// The first edit lacks ES_WANTRETURN and the second has it; the test below turns on that
// difference.
const res::DialogItem kNotesItems[] = {
    {"EDIT", "", kNotes, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0, 7, 7, 150, 30},
    {"EDIT", "", kLines, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 0, 7, 40, 150,
     30},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 50, 75, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 105, 75, 50, 14},
};
const res::Dialog kNotesDialog{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               0,
                               165,
                               95,
                               "Notes",
                               nullptr,
                               0,
                               8,
                               "MS Shell Dlg",
                               kNotesItems};

struct NotesOutcome {
  std::string notes, lines;
};
NotesOutcome g_notes;

INT_PTR CALLBACK notesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  // Both texts are copied before EndDialog, so g_notes holds them whichever button ended the
  // dialog.
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    char text[64];
    GetDlgItemText(dlg, kNotes, text, sizeof text);
    g_notes.notes = text;
    GetDlgItemText(dlg, kLines, text, sizeof text);
    g_notes.lines = text;
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A multi-line edit keeps Tab, Escape and (without ES_WANTRETURN) Enter for the dialog: Tab moves
// on and leaves the text as it was, Enter presses the default button unless the edit wants
// returns, Escape cancels.
TEST(MultiLineEditInADialog, LeavesTabEscapeAndEnterToTheDialogUnlessItAsks) {
  // A plain TEST runs no fixture SetUp, so it resets g_notes here and clears the script at the end
  // itself.
  g_notes = {};
  // The three entries run in order on the one dialog opened below, and each picks up with the
  // focus the previous one left.
  DialogScript::expect({"Notes",
                        [](HWND dlg) {
                          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kNotes));
                          Headless::typeText("note");
                          Headless::pressKey(VK_TAB);
                        },
                        0});
  DialogScript::expect({"Notes",
                        [](HWND dlg) {
                          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kLines)) << "Tab moved on";
                          // With ES_WANTRETURN the edit keeps this Enter as a line break, the
                          // "\r\n" checked below, and the dialog stays open.
                          Headless::pressKey(VK_RETURN);
                          Headless::chord({VK_SHIFT}, VK_TAB);
                        },
                        0});
  DialogScript::expect({"Notes",
                        [](HWND dlg) {
                          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kNotes)) << "Shift+Tab moved back";
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kNotesDialog, nullptr, notesProc, 0), IDOK)
      << "Enter in the edit without ES_WANTRETURN pressed the default button";
  EXPECT_EQ(g_notes.notes, "note") << "no tab typed over the text";
  EXPECT_EQ(g_notes.lines, "\r\n") << "the edit with ES_WANTRETURN took its Enter";

  // A second, fresh dialog: Escape ends it with IDCANCEL, and its texts are not checked.
  DialogScript::expect({"Notes", [](HWND) { Headless::pressKey(VK_ESCAPE); }, 0});
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kNotesDialog, nullptr, notesProc, 0), IDCANCEL);
  DialogScript::clear();
}

}  // namespace
