// The open and save dialogs driven by the scripted responder: listing, typed names, prompts,
// the record they fill, Explorer-style child templates with hooks, and old-style templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UI.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::DialogScript;

namespace {

constexpr int kPlay = 9170;
const skarn::res::DialogItem kChildItems[] = {
    {"BUTTON", "PLAY", kPlay, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 0, 16, 14},
};
const skarn::res::Dialog kChild{
    WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 186, 22, "", nullptr, 0, 8, "MS Shell Dlg", kChildItems};

// An old-style template of our own: the standard ids plus a range radio.
const skarn::res::DialogItem kOldItems[] = {
    {"EDIT", "", edt1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 6, 16, 90, 12},
    {"LISTBOX", "", lst1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 0, 6, 32, 90, 60},
    {"STATIC", "", stc1, WS_CHILD | WS_VISIBLE, 0, 110, 16, 90, 9},
    {"LISTBOX", "", lst2, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 0, 110, 32, 90, 60},
    {"COMBOBOX", "", cmb1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 6, 100, 90, 60},
    {"BUTTON", "&All", 4029, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 110, 100, 60, 10},
    {"BUTTON", "E&xport", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 210, 6, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 210, 24, 50, 14},
};
const skarn::res::Dialog kOld{WS_POPUP | WS_CAPTION | DS_SETFONT,
                              0,
                              0,
                              0,
                              270,
                              130,
                              "Export To File",
                              nullptr,
                              0,
                              8,
                              "MS Sans Serif",
                              kOldItems};

const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, 9169, kChild),
    skarn::res::resource(skarn::res::type::dialog, 4028, kOld),
};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

std::vector<std::string> listItems(HWND dlg, int id) {
  std::vector<std::string> out;
  bool combo = id == cmb1 || id == cmb2;
  LRESULT n = SendDlgItemMessage(dlg, id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[MAX_PATH] = {};
    SendDlgItemMessage(dlg, id, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

std::string textOf(HWND dlg, int id) {
  char text[MAX_PATH] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

void selectFile(HWND dlg, const char* name) {
  LRESULT at = SendDlgItemMessage(dlg, lst1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(name));
  ASSERT_GE(at, 0) << name;
  SendDlgItemMessage(dlg, lst1, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dlg, lst1)));
}

void chooseType(HWND dlg, int index) {
  SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dlg, cmb1)));
}

std::function<void(HWND)> type(std::string text) {
  return [text](HWND dlg) { SetDlgItemText(dlg, edt1, text.c_str()); };
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path docs = skarn::testing::TestHome::current()->driveC() / "docs";
    fs::create_directories(docs / "sub");
    for (const char* name : {"a.txt", "b.dat", "Notes.TXT", ".hidden.txt", "sub/c.txt"})
      std::ofstream(docs / name) << "x";
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = "C:\\docs";
  }
  void TearDown() override { EXPECT_EQ(DialogScript::pending(), 0u); }

  OPENFILENAME ofn{};
  char file[MAX_PATH] = {};
  char title[64] = {};
};

TEST_F(FileDialogs, OpenListsTheFolderAndReturnsThePickedFile) {
  std::vector<std::string> files, folders, allFiles, types;
  std::string folderShown, caption;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  DialogScript::expect({"Open",
                        [&](HWND dlg) {
                          files = listItems(dlg, lst1);
                          folders = listItems(dlg, lst2);
                          types = listItems(dlg, cmb1);
                          folderShown = textOf(dlg, stc1);
                          chooseType(dlg, 1);
                          allFiles = listItems(dlg, lst1);
                          selectFile(dlg, "a.txt");
                        },
                        IDOK});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  std::sort(files.begin(), files.end());
  std::sort(allFiles.begin(), allFiles.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Notes.TXT", "a.txt"}))
      << "by the filter, hidden files left out";
  EXPECT_EQ(allFiles, (std::vector<std::string>{"Notes.TXT", "a.txt", "b.dat"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Text files (*.txt)", "All files (*.*)"}));
  EXPECT_EQ(folderShown, "C:\\docs");
  EXPECT_STREQ(file, "C:\\docs\\a.txt");
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 10);
  EXPECT_STREQ(title, "a.txt");
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(FileDialogs, TypedNamesNavigatePatternAndResolve) {
  std::vector<std::string> afterPattern;
  std::string afterFolder;
  ofn.Flags = OFN_HIDEREADONLY;
  DialogScript::expect({"Open", type("*.dat"), IDOK});
  DialogScript::expect({"Open", [&](HWND dlg) { afterPattern = listItems(dlg, lst1); }, 0});
  DialogScript::expect({"Open", type("SUB"), IDOK});
  DialogScript::expect({"Open",
                        [&](HWND dlg) {
                          afterFolder = textOf(dlg, stc1);
                          SetDlgItemText(dlg, edt1, "..\\b.dat");
                        },
                        IDOK});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(afterPattern, (std::vector<std::string>{"b.dat"}));
  EXPECT_EQ(afterFolder, "C:\\docs\\sub");
  EXPECT_STREQ(file, "C:\\docs\\b.dat");
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  ofn.lpstrDefExt = "txt";
  ofn.lpstrTitle = "Export";
  DialogScript::expect({"Export", type("a"), IDOK});
  DialogScript::expect({"already exists", nullptr, IDNO});
  DialogScript::expect({"Export", type("nowhere\\x"), IDOK});
  DialogScript::expect({"Path does not exist", nullptr, IDOK});
  DialogScript::expect({"Export", type("sub\\new"), IDOK});
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(file, "C:\\docs\\sub\\new.txt");
  EXPECT_EQ(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
  auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].first, "Export");
  EXPECT_EQ(boxes[0].second, "C:\\docs\\a.txt already exists.\nDo you want to replace it?");
}

TEST_F(FileDialogs, MissingFilesAreRefusedAndCancelIsNoError) {
  ofn.Flags = OFN_FILEMUSTEXIST;
  DialogScript::expect({"Open", type("missing.txt"), IDOK});
  DialogScript::expect({"File not found", nullptr, IDOK});
  DialogScript::expect({"Open", nullptr, IDCANCEL});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(DialogScript::takeMessageBoxes().size(), 1u);
}

TEST_F(FileDialogs, ErrorsOfTheRecordAndASmallBuffer) {
  OPENFILENAME bad = ofn;
  bad.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&bad));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);

  char small[8] = {};
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof small;
  DialogScript::expect({"Open", type("a.txt"), IDOK});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD needed = 0;
  std::memcpy(&needed, small, sizeof needed);
  EXPECT_EQ(needed, sizeof "C:\\docs\\a.txt");
}

TEST_F(FileDialogs, MultipleSelectionGivesTheFolderThenTheNames) {
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  DialogScript::expect({"Open", type("\"\""), IDOK});  // no name: nothing happens
  DialogScript::expect({"Open", type("\"a.txt\" \"Notes.TXT\""), IDOK});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "C:\\docs");
  EXPECT_STREQ(file + 8, "a.txt");
  EXPECT_STREQ(file + 14, "Notes.TXT");
  EXPECT_EQ(file[24], '\0');
  EXPECT_EQ(ofn.nFileOffset, 8);
}

// The Explorer-style hook and child template, as a dialog with extra buttons uses them.
struct HookLog {
  std::vector<UINT> codes;
  std::vector<std::string> specs;
  HWND child = nullptr;
  HWND parent = nullptr;
  LPARAM initParam = 0;
  int refusals = 1;
};
HookLog* g_hook;

UINT_PTR CALLBACK explorerHook(HWND child, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    g_hook->child = child;
    g_hook->parent = GetParent(child);
    g_hook->initParam = lParam;
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<OFNOTIFY*>(lParam);
  g_hook->codes.push_back(n->hdr.code);
  if (n->hdr.code == CDN_SELCHANGE) {
    char spec[MAX_PATH] = {};
    SendMessage(GetParent(child), CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec));
    g_hook->specs.push_back(spec);
  }
  if (n->hdr.code == CDN_FILEOK && g_hook->refusals > 0) {
    --g_hook->refusals;
    SetWindowLongPtr(child, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  return FALSE;
}

TEST_F(FileDialogs, ExplorerHookGetsTheNotificationsAndItsChildTemplate) {
  HookLog log;
  g_hook = &log;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
  ofn.hInstance = GetModuleHandle(nullptr);
  ofn.lpTemplateName = MAKEINTRESOURCE(9169);
  ofn.lpfnHook = explorerHook;
  std::string folderPath, filePath;
  bool playBelowList = false;
  DialogScript::expect({"Open",
                        [&](HWND dlg) {
                          HWND play = GetDlgItem(log.child, kPlay);
                          RECT playRect, listRect;
                          GetWindowRect(play, &playRect);
                          GetWindowRect(GetDlgItem(dlg, lst1), &listRect);
                          playBelowList = play && IsWindowVisible(play) && playRect.top > listRect.bottom;
                          selectFile(dlg, "a.txt");
                          char path[MAX_PATH] = {};
                          SendMessage(dlg, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
                          folderPath = path;
                          SendMessage(dlg, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
                          filePath = path;
                          SendDlgItemMessage(dlg, lst1, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                          SendMessage(dlg, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), 0);
                          chooseType(dlg, 1);
                          selectFile(dlg, "b.dat");
                        },
                        IDOK});
  DialogScript::expect({"Open", nullptr, IDOK});  // the hook refused the first time
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "C:\\docs\\b.dat");
  EXPECT_TRUE(playBelowList);
  EXPECT_NE(log.parent, nullptr);
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&ofn));
  EXPECT_EQ(log.codes, (std::vector<UINT>{CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_SELCHANGE,
                                          CDN_TYPECHANGE, CDN_SELCHANGE, CDN_FILEOK, CDN_FILEOK}));
  EXPECT_EQ(log.specs, (std::vector<std::string>{"a.txt", "", "b.dat"}));
  EXPECT_EQ(folderPath, "C:\\docs");
  EXPECT_EQ(filePath, "C:\\docs\\a.txt");
}

// An old-style template replaces the whole dialog; the hook sees the dialog's own messages.
std::vector<UINT> g_oldMessages;
UINT_PTR CALLBACK oldHook(HWND dlg, UINT msg, WPARAM, LPARAM) {
  // Asked each time: a test run before may have started the table of registered messages anew.
  const UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  if (msg == WM_INITDIALOG) {
    CheckDlgButton(dlg, 4029, BST_CHECKED);
    g_oldMessages.push_back(msg);
  }
  if (msg == fileOk) g_oldMessages.push_back(msg);
  return FALSE;
}

TEST_F(FileDialogs, OldStyleTemplateReplacesTheDialog) {
  g_oldMessages.clear();
  ofn.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
  ofn.hInstance = GetModuleHandle(nullptr);
  ofn.lpTemplateName = MAKEINTRESOURCE(4028);
  ofn.lpfnHook = oldHook;
  ofn.lpstrTitle = "Export To File";
  bool allChecked = false;
  std::string folderShown;
  DialogScript::expect({"Export To File",
                        [&](HWND dlg) {
                          allChecked = IsDlgButtonChecked(dlg, 4029) == BST_CHECKED;
                          folderShown = textOf(dlg, stc1);
                          SetDlgItemText(dlg, edt1, "out.csv");
                        },
                        IDOK});
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_TRUE(allChecked);
  EXPECT_EQ(folderShown, "C:\\docs");
  EXPECT_STREQ(file, "C:\\docs\\out.csv");
  EXPECT_EQ(g_oldMessages, (std::vector<UINT>{WM_INITDIALOG, RegisterWindowMessage(FILEOKSTRING)}));
}

TEST(FileTitle, IsTheNameAfterTheLastSeparator) {
  char buf[16];
  EXPECT_EQ(GetFileTitle("C:\\a\\b.txt", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "b.txt");
  EXPECT_EQ(GetFileTitle("C:\\a\\long-name.txt", buf, 4), 14);
  EXPECT_EQ(GetFileTitle("C:\\a\\", buf, sizeof buf), -1);
}

}  // namespace
