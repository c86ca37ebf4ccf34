// The Address Book and Memo Pad in the real desktop: File > Import brings a contact list or a text
// into the user's table through the import dialogs and says how many records came and what was
// wrong with the file; File > Export writes the records with the type's extension; the category
// filter's "Unfiled" lists the records in no category.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "addressmemo/AddressResource.h"
#include "addressmemo/JotterResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "deskapp/CPrinterCheck.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "platform/base/Locale.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/RecordFunctions.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/PathMap.h"
#include "platform/base/ProgramFolders.h"
#include "platform/ui/Headless.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/ImageLoader.h"
#include "sharekit/HostMessages.h"
#include "xferkit/ImportMaps.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/tests/NonTextFiles.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::testing::PumpMessages;

constexpr UINT kFileNameEdit = 1152;  // the file dialogs' name edit
constexpr UINT kFileTypeCombo = 1136;

fs::path UserFolder() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
}

void WriteFile(const char* windowsPath, const std::string& bytes) {
  const fs::path file = skarn::PathMap::toLinux(windowsPath);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const char* windowsPath) {
  std::ifstream in(skarn::PathMap::toLinux(windowsPath), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The user's address table: one record filed under "Kunden", two in no category; and a memo.
void WriteAddressTable() {
  fs::create_directories(UserFolder());
  CAddrTable table;
  table.GetCategoryManager()->Add("Kunden");
  const std::pair<const char*, const char*> people[] = {{"Okafor", "Kunden"},
                                                        {"Lindqvist", nullptr},
                                                        {"\xC3\x9C"
                                                         "bel",
                                                         nullptr}};
  for (const auto& [last, category] : people) {
    CAddrRecord r(&table);
    r.SetField(eAddrLastName, last);
    CDbCatMemberField categories;
    if (category) categories.Add(table.GetCategoryManager()->GetIDbyName(category));
    r.SetCatMemberField(categories);
    ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
  }
  ASSERT_EQ(SaveTable(&table, (UserFolder() / "address.dat").c_str()), 0);
  CMemTable memos;
  CMemRecord memo(&memos);
  memo.SetText(
      "Lindqvist anrufen: M\xC3\xB6"
      "bel\r\nbis Freitag");
  ASSERT_EQ(memos.AppendRecord(memo, 0, 1), 0);
  ASSERT_EQ(SaveTable(&memos, (UserFolder() / "memo.dat").c_str()), 0);
}

class ModuleTransfer : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    WriteAddressTable();
    StartDesktop({"Ann"}, {{"UiModule1", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                           {"UiModule2", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}});
    PumpMessages();
    DialogScript::takeMessageBoxes();
  }

  HWND View() const { return m_frame->GetActiveView() ? m_frame->GetActiveView()->m_hWnd : nullptr; }
  HWND Control(UINT id) const { return ::GetDlgItem(View(), static_cast<int>(id)); }

  // The category filter's entry of that name chosen, as the list follows a choice.
  void ChooseFilter(const char* name) {
    HWND filter = Control(IDC_ADDR_FILTER);
    ASSERT_GE(::SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)),
              0)
        << name;
    ::SendMessage(View(), WM_COMMAND, MAKEWPARAM(IDC_ADDR_FILTER, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(filter));
    PumpMessages();
  }

  // The command of the File menu's item with that text; 0 when the menu has none.
  UINT FileMenuCommand(const char* text) const {
    HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
    for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
      char item[128] = {};
      ::GetMenuString(file, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
      if (std::string(item) == text) return ::GetMenuItemID(file, i);
    }
    return 0;
  }
  // Chooses the File menu's item, as a click on it does.
  void ChooseFromFileMenu(const char* text) {
    const UINT command = FileMenuCommand(text);
    ASSERT_NE(command, 0u) << text;
    m_frame->SendMessage(WM_COMMAND, command, 0);
    PumpMessages();
  }
  // The file dialog: the name typed, the type chosen (by its position), then its button.
  static void ExpectFileDialog(const char* caption, const std::string& name, int type = 0) {
    DialogScript::expect({caption,
                          [name, type](HWND dialog) {
                            HWND combo = ::GetDlgItem(dialog, kFileTypeCombo);
                            ::SendMessage(combo, CB_SETCURSEL, type, 0);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, CBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(combo));
                            ::SetDlgItemText(dialog, kFileNameEdit, name.c_str());
                          },
                          IDOK});
  }

  // File > Import of the Memo Pad with the file chosen as "Text", which makes one memo: the titles the
  // memo list shows after it.
  std::set<std::string> ImportTextIntoTheMemoPad(const char* path, const std::string& bytes) {
    WriteFile(path, bytes);
    ExpectFileDialog("Import", path, 2);  // "Text"
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({"Records imported: 1.", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    HWND list = Control(IDC_MEMO_LIST);
    std::set<std::string> titles;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char title[128] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(title));
      titles.insert(title);
    }
    return titles;
  }

  // The last names the address list shows, in its order.
  std::vector<std::string> ListedNames() const {
    HWND list = Control(IDC_ADDR_LIST);
    std::vector<std::string> names;
    const int count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      LVITEM item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      ::SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
      CString last;
      if (auto* record = reinterpret_cast<CAddrRecord*>(item.lParam)) record->GetField(eAddrLastName, last);
      names.push_back(last.str());
    }
    return names;
  }
  CAddrRecord* ListedRecord(const std::string& last) const {
    HWND list = Control(IDC_ADDR_LIST);
    const int count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      LVITEM item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      ::SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
      auto* record = reinterpret_cast<CAddrRecord*>(item.lParam);
      CString name;
      if (record) record->GetField(eAddrLastName, name);
      if (record && name.str() == last) return record;
    }
    return nullptr;
  }
  // The message boxes shown since the last call: their texts.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& [caption, text] : DialogScript::takeMessageBoxes()) texts.push_back(text);
    return texts;
  }
  // File > Export with every field, as the type at `type` of the file dialog: the export dialog's
  // field labels, in the list's order (the file's columns).
  std::vector<std::string> ExportAll(const char* path, int type) {
    std::vector<std::string> labels;
    fs::create_directories(skarn::PathMap::toLinux("C:\\Export"));
    ExpectFileDialog("Export To File", path, type);
    DialogScript::expect({"Specify Export Fields",
                          [&labels](HWND dialog) {
                            HWND list = ::GetDlgItem(dialog, IDC_EXPORT_FIELD_LIST);
                            const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
                            for (int i = 0; i < rows; ++i) {
                              auto* field = reinterpret_cast<ImportFlds*>(
                                  ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
                              labels.push_back(field ? field->m_label.str() : "");
                            }
                          },
                          IDOK});
    DialogScript::expect({"Export complete.", {}, IDOK});
    ChooseFromFileMenu("&Export...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    return labels;
  }
  void Screenshot(const char* name) {
    const fs::path out = skarn::testing::TestOutputFolder("addressmemo") / name;
    fs::create_directories(out.parent_path());
    EXPECT_TRUE(skarn::Headless::renderToPng(m_hwnd, out.string()));
  }
};

TEST_F(ModuleTransfer, AContactListIsImportedThroughTheFileMenuAndListed) {
  WriteFile("C:\\Import\\kontakte.csv",
            "M\xC3\xBC"
            "ller,J\xC3\xBCrgen,,B\xC3\xA4"
            "ckerei S\xC3\xBC\xC3\x9F,+49 30 1234\r\n"
            "\xC3\x85str\xC3\xB6m,Sven\r\n"
            "\xE5\xB1\xB1\xE7\x94\xB0,\xE5\xA4\xAA\xE9\x83\x8E,,,,,,,,,,,,,,,,,,,Kunden\r\n");
  ASSERT_EQ(ListedNames().size(), 3u);
  ExpectFileDialog("Import", "C:\\Import\\kontakte.csv");
  DialogScript::expect({"Specify Import Fields", {}, IDOK});
  DialogScript::expect({"Records imported: 3.", {}, IDOK});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);

  const std::vector<std::string> names = ListedNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"Okafor", "Lindqvist",
                                   "\xC3\x9C"
                                   "bel",
                                   "M\xC3\xBCller", "\xC3\x85str\xC3\xB6m", "\xE5\xB1\xB1\xE7\x94\xB0"}));
  CAddrRecord* baker = ListedRecord("M\xC3\xBCller");
  ASSERT_NE(baker, nullptr);
  CString company;
  baker->GetField(eAddrCompany, company);
  EXPECT_EQ(company.str(),
            "B\xC3\xA4"
            "ckerei S\xC3\xBC\xC3\x9F");
  EXPECT_EQ(baker->GetPhoneString(1).str(), "+49 30 1234");
  CAddrRecord* yamada = ListedRecord("\xE5\xB1\xB1\xE7\x94\xB0");
  ASSERT_NE(yamada, nullptr);
  CString category;
  yamada->GetFirstCatName(category);
  EXPECT_EQ(category.str(), "Kunden") << "the category column names an existing category";
  Screenshot("address-book-imported.png");

  // Saved with the desktop's Save All, the records are in the user's file.
  m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
  PumpMessages();
  CAddrTable saved;
  ASSERT_EQ(OpenTable(&saved, (UserFolder() / "address.dat").c_str()), 0);
  EXPECT_EQ(saved.GetRecordCount(), 6);
}

// The import dialog's pictures: the tip's icon, the field list's check boxes (ticked ones green)
// and its two cursors, the record-scan buttons' arrows, all from the import library's pictures.
TEST_F(ModuleTransfer, TheImportDialogShowsItsPictures) {
  WriteFile("C:\\Import\\two.csv", "Lee,Kim\r\nOkafor,Ada\r\n");
  ExpectFileDialog("Import", "C:\\Import\\two.csv");
  HICON tip = nullptr;
  HCURSOR overBox = nullptr, overLabel = nullptr;
  SIZE next{};
  bool greenTick = false, inkArrow = false;
  DialogScript::expect(
      {"Specify Import Fields",
       [&](HWND dialog) {
         for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
           char kind[32] = {};
           ::GetClassName(c, kind, sizeof kind);
           if (_stricmp(kind, "Static") == 0 && (::GetWindowLong(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
             tip = reinterpret_cast<HICON>(::SendMessage(c, STM_GETICON, 0, 0));
         }
         HWND list = ::GetDlgItem(dialog, 4026);
         RECT row{};
         ::SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
         auto cursorAt = [&](int x) {
           POINT p{x, (row.top + row.bottom) / 2};
           ::ClientToScreen(list, &p);
           skarn::Headless::moveMouse(p.x, p.y);
           PumpMessages();
           return ::GetCursor();
         };
         overBox = cursorAt(8);
         overLabel = cursorAt(60);
         RECT button{};
         ::GetWindowRect(::GetDlgItem(dialog, 4025), &button);
         next = SIZE{button.right - button.left, button.bottom - button.top};

         const fs::path shot = skarn::testing::TestOutputFolder("addressmemo") / "import-fields-pictures.png";
         fs::create_directories(shot.parent_path());
         ASSERT_TRUE(skarn::Headless::renderToPng(dialog, shot.string()));
         std::ifstream in(shot, std::ios::binary);
         const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         auto image = skarn::ImageLoader::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    bytes.size());
         ASSERT_TRUE(image);
         RECT frame{}, listBox{};
         ::GetWindowRect(dialog, &frame);
         ::GetWindowRect(list, &listBox);
         auto any = [&](RECT r, uint32_t colour) {
           for (int y = r.top; y < r.bottom; ++y)
             for (int x = r.left; x < r.right; ++x)
               if (image->pixel(x - frame.left, y - frame.top) == colour) return true;
           return false;
         };
         greenTick = any(RECT{listBox.left, listBox.top, listBox.left + 18, listBox.top + 20}, 0x3C9A5F);
         inkArrow = any(button, 0x33475B);
       },
       IDCANCEL});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);

  ASSERT_NE(tip, nullptr) << "the tip shows its icon";
  int width = 0, height = 0;
  EXPECT_TRUE(skarn::IconStore::size(tip, width, height));
  EXPECT_EQ(width, 32);
  ASSERT_NE(overBox, nullptr);
  ASSERT_NE(overLabel, nullptr);
  EXPECT_NE(overBox, overLabel);
  EXPECT_EQ(skarn::IconStore::hotSpot(overBox).x, 1) << "the check cursor points with its arrow";
  EXPECT_EQ(skarn::IconStore::hotSpot(overLabel).y, 16) << "the row cursor holds the row at its centre";
  EXPECT_EQ(next.cx, 22) << "the scan button has its bitmap's size";
  EXPECT_EQ(next.cy, 18);
  EXPECT_TRUE(greenTick) << "a transferred field's box is ticked";
  EXPECT_TRUE(inkArrow) << "the scan button shows its arrow";
}

// "Specify Import Fields" names every field of the module's records with the module's own labels
// and counts the records it shows: "Record 1", and "Record 2" after a click on the next button.
TEST_F(ModuleTransfer, TheImportDialogNamesEveryFieldAndTheRecordShown) {
  struct Case {
    UINT module;  // its command on the component bar
    const char* file;
    int type;  // the file type's position in the file dialog
    std::vector<std::string> firstLabels;
  };
  const Case cases[] = {
      {0xE900, "C:\\Import\\people.csv", 0, {"Last Name", "First Name", "Title", "Company"}},
      {0xE901, "C:\\Import\\memos.csv", 0, {"Memo", "Private", "Category"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_frame->SendMessage(WM_COMMAND, c.module, 0);
    PumpMessages();
    WriteFile(c.file, "Lee,Kim\r\nOkafor,Ada\r\n");
    ExpectFileDialog("Import", c.file, c.type);
    std::vector<std::string> labels;
    std::string first, second;
    DialogScript::expect({"Specify Import Fields",
                          [&](HWND dialog) {
                            HWND list = ::GetDlgItem(dialog, IDC_IMPORT_FIELD_LIST);
                            const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
                            for (int i = 0; i < rows; ++i)
                              if (auto* field = reinterpret_cast<ImportFlds*>(
                                      ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)))
                                labels.push_back(field->m_label.str());
                            char text[64] = {};
                            ::GetDlgItemText(dialog, IDC_IMPORT_RECORD_LABEL, text, sizeof text);
                            first = text;
                            RECT next{};
                            ::GetWindowRect(::GetDlgItem(dialog, IDC_IMPORT_NEXT), &next);
                            skarn::Headless::click((next.left + next.right) / 2,
                                                   (next.top + next.bottom) / 2);
                            PumpMessages();
                            ::GetDlgItemText(dialog, IDC_IMPORT_RECORD_LABEL, text, sizeof text);
                            second = text;
                          },
                          IDCANCEL});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    ASSERT_GE(labels.size(), c.firstLabels.size());
    EXPECT_EQ(
        std::vector<std::string>(labels.begin(), labels.begin() + static_cast<long>(c.firstLabels.size())),
        c.firstLabels);
    for (const std::string& label : labels) EXPECT_FALSE(label.empty()) << "a field without a label";
    EXPECT_EQ(first, "Record 1");
    EXPECT_EQ(second, "Record 2");
  }
}

// A file the reader cannot take is reported, with what was found, and nothing is imported.
TEST_F(ModuleTransfer, AFileWithAnOpenQuoteOrAHugeLineIsReportedAndImportsNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"open quote", "\xC3\x85str\xC3\xB6m,Sven\r\n\"Berg,Bo\r\nCole,Cy\r\n", "Line 2: a quotation mark"},
      {"a line of a million cells", "Lee,Kim\r\n" + std::string(1000000, ',') + "\r\n",
       "Line 2 holds more fields than an import can take (1024)."},
  };
  for (const Case& c : cases) {
    WriteFile("C:\\Import\\bad.csv", c.bytes);
    ExpectFileDialog("Import", "C:\\Import\\bad.csv");
    DialogScript::expect({"Import Error", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u) << c.name;
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_NE(shown[0].find(c.expected), std::string::npos) << shown[0];
    EXPECT_EQ(ListedNames().size(), 3u) << c.name;
  }
}

// Files as other programs write them arrive through File > Import as they were written, or are
// refused with the reason and add nothing: UTF-16 without a mark in Japanese and Korean, a stray
// byte behind a UTF-8 mark, a NUL in a value, NUL padding behind the end mark, UTF-16 with a byte
// more, and files that are no text at all.
TEST_F(ModuleTransfer, FilesOfEveryShapeArriveAsWrittenOrAreRefusedWithTheReason) {
  // UTF-8 text as UTF-16 bytes of one byte order, behind its mark or without one.
  const auto utf16 = [](const std::u16string& text, bool bigEndian, bool marked) {
    std::string bytes = !marked ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  struct Case {
    const char* name;
    int type;  // 0 comma-separated, 1 TAB-separated
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> people;  // last and first name, as stored
    std::string notice;                                       // after the count, on its own line
  };
  const Case cases[] = {
      {"Japanese, UTF-16 little-endian without a mark",
       0,
       utf16(u"山田一郎,東京都千代田区一番町\r\n中村,一\r\n", false, false),
       {{"山田一郎", "東京都千代田区一番町"}, {"中村", "一"}},
       ""},
      {"Korean, UTF-16 big-endian without a mark",
       1,
       utf16(u"김대가,서울시 강남구\r\n", true, false),
       {{"김대가", "서울시 강남구"}},
       ""},
      {"a stray byte behind a UTF-8 mark",
       0,
       "\xEF\xBB\xBFM\xFCller,Hans\r\nK\xC3\xB6nig,Eva\r\n",
       {{"M\xEF\xBF\xBDller", "Hans"}, {"K\xC3\xB6nig", "Eva"}},
       "Line 1: a byte that is not UTF-8 text was replaced by \xEF\xBF\xBD."},
      {"a NUL in a value", 0, std::string("Vo\0gt,Ida\r\n", 11), {{"Vogt", "Ida"}}, ""},
      {"a TAB file padded by NULs behind its end mark, chosen as comma",
       0,
       "Adler\tAda\r\nBauer\tBo\r\n\x1A" + std::string(64, '\0'),
       {{"Adler", "Ada"}, {"Bauer", "Bo"}},
       ""},
      {"UTF-16 with a byte more, chosen as TAB",
       1,
       utf16(u"Brandt,Bea\r\n", false, true) + "x",
       {{"Brandt", "Bea"}},
       "Line 2: a byte beyond the last whole UTF-16 character was left out."},
  };
  size_t listed = ListedNames().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("C:\\Import\\shapes.csv", c.bytes);
    ExpectFileDialog("Import", "C:\\Import\\shapes.csv", c.type);
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    const std::string count = "Records imported: " + std::to_string(c.people.size()) + ".";
    DialogScript::expect({count, {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.notice.empty() ? count : count + "\n\n" + c.notice);
    listed += c.people.size();
    EXPECT_EQ(ListedNames().size(), listed);
    for (const auto& [last, first] : c.people) {
      CAddrRecord* record = ListedRecord(last);
      ASSERT_NE(record, nullptr) << last;
      CString stored;
      record->GetField(eAddrFirstName, stored);
      EXPECT_EQ(stored.str(), first);
    }
  }
  for (const xfertest::NonTextFile& file : xfertest::nonTextFiles()) {
    SCOPED_TRACE(file.name);
    WriteFile("C:\\Import\\shapes.csv", file.bytes);
    ExpectFileDialog("Import", "C:\\Import\\shapes.csv", 0);
    DialogScript::expect({"Import Error", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Import Error: Nothing was imported from this file.\n\n"
                                                   "The file holds binary data."});
    EXPECT_EQ(ListedNames().size(), listed);
  }

  // A one-line Japanese memo in UTF-16 without a mark, chosen as text, is one memo of that line.
  m_frame->SendMessage(WM_COMMAND, 0xE901, 0);  // the Memo Pad
  PumpMessages();
  const std::set<std::string> titles =
      ImportTextIntoTheMemoPad("C:\\Import\\memo.txt", utf16(u"今日は一日中雨でした。\r\n", false, false));
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles.count("今日は一日中雨でした。"), 1u);
}

// Contact lists in the shapes spreadsheets and address programs write: comma-separated with
// semicolons in the values, semicolon-separated with unquoted commas in the values (a spreadsheet
// saved where the decimal mark is a comma) and TAB-separated with both. Each is read with its own
// separator whichever type is chosen, and every person arrives whole.
TEST_F(ModuleTransfer, ContactListsOfEverySeparatorArriveWhole) {
  struct Person {
    std::string last, first, title, company, phone;
  };
  const std::vector<Person> people = {
      {"Schmidt", "Hans", "Offen: 1.250,50 CHF", "Schmidt, Berg & Partner", "+49 89 1234"},
      {"Berg", "Eva", "Einkauf; Logistik", "Berg, Kunz & Co.", "+41 44 555"},
      {"Kunz", "Udo", "Saldo 99,00 CHF; bezahlt", "Kunz AG", ""},
      {"Wei\xC3\x9F", "J\xC3\xBCrgen", "", "M\xC3\xBCller; S\xC3\xB6hne", "0171 2345"},
  };
  // Each file's people carry the file's tag in their last names.
  auto file = [&](char separator, bool quoteAll, const std::string& tag) {
    std::string bytes;
    for (const Person& p : people) {
      const std::string cells[] = {p.last + tag, p.first, p.title, p.company, p.phone};
      for (size_t i = 0; i < std::size(cells); ++i) {
        if (i > 0) bytes += separator;
        // As spreadsheets write them: a value holding the separator is quoted, others as they are.
        const bool quoted = quoteAll || cells[i].find(separator) != std::string::npos;
        bytes += quoted ? "\"" + cells[i] + "\"" : cells[i];
      }
      bytes += "\r\n";
    }
    return bytes;
  };
  struct Case {
    const char* name;
    const char* path;
    int type;  // 0 comma-separated, 1 TAB-separated
    std::string tag;
    std::string bytes;
  };
  const Case cases[] = {
      {"comma, values quoted", "C:\\Import\\outlook.csv", 0, "-a", file(',', true, "-a")},
      {"semicolon, nothing quoted", "C:\\Import\\tabelle.csv", 0, "-b", file(';', false, "-b")},
      {"semicolon, values quoted, chosen as TAB", "C:\\Import\\tabelle2.csv", 1, "-c", file(';', true, "-c")},
      {"TAB, nothing quoted", "C:\\Import\\liste.txt", 1, "-d", file('\t', false, "-d")},
      {"TAB, nothing quoted, chosen as comma", "C:\\Import\\liste2.txt", 0, "-e", file('\t', false, "-e")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.path, c.bytes);
    ExpectFileDialog("Import", c.path, c.type);
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({"Records imported: 4.", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    int right = 0;
    for (const Person& p : people) {
      CAddrRecord* record = ListedRecord(p.last + c.tag);
      EXPECT_NE(record, nullptr) << p.last + c.tag;
      if (!record) continue;
      CString title, company;
      record->GetField(eAddrJobTitle, title);
      record->GetField(eAddrCompany, company);
      CString first;
      record->GetField(eAddrFirstName, first);
      const bool whole = first.str() == p.first && title.str() == p.title && company.str() == p.company &&
                         record->GetPhoneString(1).str() == p.phone;
      EXPECT_TRUE(whole) << p.last << ": " << first.str() << " | " << title.str() << " | " << company.str()
                         << " | " << record->GetPhoneString(1).str();
      right += whole ? 1 : 0;
    }
    EXPECT_EQ(right, 4);
  }
  EXPECT_EQ(ListedNames().size(), 3u + 4u * std::size(cases));
}

// The chosen type holds: a file imported as "Tab Separated Values" is read at its TABs, however
// many more commas its values hold than its lines hold TABs.
TEST_F(ModuleTransfer, AFileIsReadAtTheSeparatorOfTheChosenType) {
  WriteFile("C:\\Import\\kunden.txt",
            "Dupont\tMarie, Anne\tEinkauf, Lager, Versand\r\n"
            "Martin\tPaul, Luc\tVerkauf, Service, Schulung\r\n");
  ExpectFileDialog("Import", "C:\\Import\\kunden.txt", 1);
  DialogScript::expect({"Specify Import Fields", {}, IDOK});
  DialogScript::expect({"Records imported: 2.", {}, IDOK});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);
  const struct {
    const char* last;
    const char* first;
    const char* title;
  } people[] = {{"Dupont", "Marie, Anne", "Einkauf, Lager, Versand"},
                {"Martin", "Paul, Luc", "Verkauf, Service, Schulung"}};
  for (const auto& p : people) {
    CAddrRecord* record = ListedRecord(p.last);
    ASSERT_NE(record, nullptr) << p.last;
    CString first, title;
    record->GetField(eAddrFirstName, first);
    record->GetField(eAddrJobTitle, title);
    EXPECT_EQ(first.str(), p.first);
    EXPECT_EQ(title.str(), p.title);
  }
}

// Files chosen as "Comma Separated" whose values hold the other separator as a person reads it
// (an address's comma, a decimal comma, a list of tags; a list of categories after a comma) are
// read at the separator between their columns, with a header line, and of a single line, and every
// field arrives whole.
TEST_F(ModuleTransfer, SeparatedFilesWithTheOtherSeparatorInTheirValuesArriveWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> people;  // last name, first name, title, company
  };
  const Case cases[] = {
      {"an address with a comma in every line",
       "Schmidt-a;Hans;Einkauf;Hauptstr. 5, 10115 Berlin\r\nBerg-a;Eva;Verkauf;Ringstr. 2, 80331 "
       "M\xC3\xBCnchen\r\n",
       {{"Schmidt-a", "Hans", "Einkauf", "Hauptstr. 5, 10115 Berlin"},
        {"Berg-a", "Eva", "Verkauf", "Ringstr. 2, 80331 M\xC3\xBCnchen"}}},
      {"a decimal comma under a header",
       "Name;Vorname;Betrag\r\nSchmidt-b;Hans;1.250,50\r\nBerg-b;Eva;99,00\r\n",
       {{"Name", "Vorname", "Betrag", ""},
        {"Schmidt-b", "Hans", "1.250,50", ""},
        {"Berg-b", "Eva", "99,00", ""}}},
      {"one line", "Schmidt-c;Hans;1.250,50;3,5\r\n", {{"Schmidt-c", "Hans", "1.250,50", "3,5"}}},
      {"a list of tags in one row under a header",
       "Nom;Pr\xC3\xA9nom;Tags\r\nDupont-d;Jean;amis,travail\r\n",
       {{"Nom", "Pr\xC3\xA9nom", "Tags", ""}, {"Dupont-d", "Jean", "amis,travail", ""}}},
      {"an address of commas between semicolons and blanks",
       "Doe-e; 12 Main St, Apt 4, Springfield; 555-1234\r\n",
       {{"Doe-e", "12 Main St, Apt 4, Springfield", "555-1234", ""}}},
      {"a comma and a blank, then a list of categories",
       "Smith-f, friends;work;golf\r\n",
       {{"Smith-f", "friends;work;golf", "", ""}}},
  };
  size_t listed = ListedNames().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("C:\\Import\\liste.csv", c.bytes);
    ExpectFileDialog("Import", "C:\\Import\\liste.csv", 0);  // "Comma Separated"
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({"Records imported: " + std::to_string(c.people.size()) + ".", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    listed += c.people.size();
    EXPECT_EQ(ListedNames().size(), listed);
    for (const auto& person : c.people) {
      CAddrRecord* record = ListedRecord(person[0]);
      ASSERT_NE(record, nullptr) << person[0];
      std::vector<std::string> got{person[0]};
      for (int field : {eAddrFirstName, eAddrJobTitle, eAddrCompany}) {
        CString text;
        record->GetField(field, text);
        got.push_back(text.str());
      }
      EXPECT_EQ(got, person);
    }
  }
}

// The text as UTF-16 little-endian bytes without a byte-order mark (ASCII and two-byte UTF-8 only).
std::string Utf16LittleEndianUnmarked(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned unit = static_cast<unsigned char>(utf8[i]);
    if (unit >= 0xC0) unit = ((unit & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Files written by hand, each chosen as "Comma Separated" and as "Tab Separated Values": a row
// that leaves off its trailing fields, a zip code beside a phone number in a comma-separated file,
// an inch mark in a value, the Ctrl+Z end mark older programs write, UTF-16 without a byte-order
// mark. Every person arrives whole, read at the file's own separator.
TEST_F(ModuleTransfer, HandWrittenFilesArriveWholeUnderEitherType) {
  struct Case {
    const char* name;
    std::string bytes;  // each '#' stands for the tag of the import, in the last names
    std::vector<std::vector<std::string>> people;  // last name, first name, title, company
    bool utf16 = false;                            // written as UTF-16 without a mark
  };
  const Case cases[] = {
      {"a row without its trailing fields",
       "Name#;Vorname;Telefon;Ort\r\nM\xC3\xBCller#;Hans;030 1234;Berlin, Mitte\r\nSchmidt#;Eva\r\n",
       {{"Name#", "Vorname", "Telefon", "Ort"},
        {"M\xC3\xBCller#", "Hans", "030 1234", "Berlin, Mitte"},
        {"Schmidt#", "Eva", "", ""}}},
      {"a zip code beside a phone number",
       "Last#,First,Zip,Phone\r\nSmith#,John,12345,5550101\r\n",
       {{"Last#", "First", "Zip", "Phone"}, {"Smith#", "John", "12345", "5550101"}}},
      {"an inch mark",
       "Name#;Gr\xC3\xB6\xC3\x9F"
       "e;Ort\r\nM\xC3\xBCller#;6'2\";Berlin\r\nSchmidt#;1,80;Hamburg\r\n",
       {{"Name#",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "Ort", ""},
        {"M\xC3\xBCller#", "6'2\"", "Berlin", ""},
        {"Schmidt#", "1,80", "Hamburg", ""}}},
      {"a Ctrl+Z end mark after the last line",
       "Last#,First,Phone\r\nSmith#,John,555 0101\r\n\x1A",
       {{"Last#", "First", "Phone", ""}, {"Smith#", "John", "555 0101", ""}}},
      {"UTF-16 without a byte-order mark",
       "Name#;Vorname\r\nM\xC3\xBCller#;J\xC3\xB6rg\r\n",
       {{"Name#", "Vorname", "", ""}, {"M\xC3\xBCller#", "J\xC3\xB6rg", "", ""}},
       true},
  };
  auto tagged = [](std::string text, const std::string& tag) {
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + tag.size()))
      text.replace(at, 1, tag);
    return text;
  };
  size_t listed = ListedNames().size();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (const int type : {0, 1}) {  // "Comma Separated", "Tab Separated Values"
      SCOPED_TRACE(std::string(c.name) +
                   (type == 0 ? ", chosen as comma-separated" : ", chosen as TAB-separated"));
      const std::string tag = "-" + std::to_string(i) + (type == 0 ? "c" : "t");
      const std::string text = tagged(c.bytes, tag);
      WriteFile("C:\\Import\\von-hand.txt", c.utf16 ? Utf16LittleEndianUnmarked(text) : text);
      ExpectFileDialog("Import", "C:\\Import\\von-hand.txt", type);
      DialogScript::expect({"Specify Import Fields", {}, IDOK});
      DialogScript::expect({"Records imported: " + std::to_string(c.people.size()) + ".", {}, IDOK});
      ChooseFromFileMenu("&Import...");
      EXPECT_EQ(DialogScript::pending(), 0u);
      listed += c.people.size();
      EXPECT_EQ(ListedNames().size(), listed);
      for (const auto& person : c.people) {
        const std::string last = tagged(person[0], tag);
        CAddrRecord* record = ListedRecord(last);
        EXPECT_NE(record, nullptr) << last;
        if (!record) continue;
        std::vector<std::string> got{person[0]};
        for (int field : {eAddrFirstName, eAddrJobTitle, eAddrCompany}) {
          CString text;
          record->GetField(field, text);
          got.push_back(text.str());
        }
        EXPECT_EQ(got, person);
      }
    }
  }
}

// The export's file gets the chosen type's extension when none is typed; the columns are the
// ticked fields in the list's order.
TEST_F(ModuleTransfer, AnExportIsWrittenWithTheExtensionOfTheChosenType) {
  fs::create_directories(skarn::PathMap::toLinux("C:\\Export"));
  ExpectFileDialog("Export To File", "C:\\Export\\adressen", 1);  // "Tab Separated Values"
  DialogScript::expect({"Specify Export Fields", {}, IDOK});
  DialogScript::expect({"Export complete.", {}, IDOK});
  ChooseFromFileMenu("&Export...");
  EXPECT_EQ(DialogScript::pending(), 0u);
  ASSERT_TRUE(fs::exists(skarn::PathMap::toLinux("C:\\Export\\adressen.tab")));
  const std::string file = ReadFile("C:\\Export\\adressen.tab");
  EXPECT_NE(file.find("\"Lindqvist\""), std::string::npos) << file;
  EXPECT_NE(file.find("\"Okafor\""), std::string::npos) << file;
  EXPECT_NE(file.find("\t\"0\"\t\"Kunden\"\t"), std::string::npos)
      << "the category follows the private flag, the further phone labels' columns follow it\n"
      << file;
}

// The rows of a comma- or TAB-separated file as the export writes it (every cell quoted, a
// doubled quote inside), each a list of cells.
std::vector<std::vector<std::string>> Rows(const std::string& file, char separator) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false, inRow = false;
  for (size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (quoted) {
      if (c == '"' && i + 1 < file.size() && file[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = inRow = true;
    } else if (c == separator) {
      rows.back().push_back(cell);
      cell.clear();
      inRow = true;
    } else if (c == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      rows.emplace_back();
      inRow = false;
    } else if (c != '\r') {
      cell += c;
      inRow = true;
    }
  }
  if (inRow) rows.back().push_back(cell);
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The Address Book's table, as the view holds it.
CAddrTable* AddressTableOf(HWND view) {
  CAddrTable* table = nullptr;
  ::SendMessage(view, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, reinterpret_cast<LPARAM>(&table));
  return table;
}

// Adds a record with that last name to the table: `fill` sets its other fields.
void AddAddress(CAddrTable& table, const char* last, const std::function<void(CAddrRecord&)>& fill) {
  CAddrRecord r(&table, 1);
  r.SetField(eAddrLastName, last);
  fill(r);
  ASSERT_EQ(table.AppendRecord(&r, 0, 1), 0) << last;
}

// Every number is written in the column of its own label: a contact with a Home and a Mobile
// number has them under "Home" and "Mobile", one with a Home number and an e-mail address under
// "Home" and "E-mail", and "Work" stays empty.
TEST_F(ModuleTransfer, EveryNumberIsExportedUnderItsOwnLabel) {
  CAddrTable* table = AddressTableOf(View());
  ASSERT_NE(table, nullptr);
  ASSERT_FALSE(table->IsPreTundrel());
  AddAddress(*table, "Moreau", [](CAddrRecord& r) {
    r.SetField(eAddrPhoneFirst + 3, "555-0101");  // Home
    r.SetField(eAddrPhoneFirst + 5, "555-0102");  // Mobile
  });
  AddAddress(*table, "Petit", [](CAddrRecord& r) {
    r.SetField(eAddrPhoneFirst + 3, "555-0103");           // Home
    r.SetField(eAddrPhoneFirst + 9, "petit@example.org");  // E-mail
  });
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    const char* path = type == 0 ? "C:\\Export\\labels.csv" : "C:\\Export\\labels.tab";
    const std::vector<std::string> labels = ExportAll(path, type);
    std::map<std::string, std::map<std::string, std::string>> byName;  // last name: label -> cell
    for (const auto& row : Rows(ReadFile(path), type == 0 ? ',' : '\t')) {
      ASSERT_EQ(row.size(), labels.size());
      for (size_t i = 0; i < row.size(); ++i) byName[row[0]][labels[i]] = row[i];
    }
    EXPECT_EQ(byName["Moreau"]["Home"], "555-0101");
    EXPECT_EQ(byName["Moreau"]["Mobile"], "555-0102");
    EXPECT_EQ(byName["Moreau"]["Work"], "");
    EXPECT_EQ(byName["Petit"]["Home"], "555-0103");
    EXPECT_EQ(byName["Petit"]["E-mail"], "petit@example.org");
    EXPECT_EQ(byName["Petit"]["Work"], "");
    EXPECT_EQ(byName["Petit"]["Home Fax"], "");
  }
}

// What the Address Book exports, read back by its import through each file type, gives back every
// field it wrote and every number under the label it had: all fourteen labels, a label used twice
// (as a handheld's record brings it), values with commas, quotes, line breaks and formula signs,
// the private flag and the category.
TEST_F(ModuleTransfer, AnExportReadBackGivesBackEveryFieldAndLabel) {
  CAddrTable* table = AddressTableOf(View());
  ASSERT_NE(table, nullptr);
  const DWORD kunden = static_cast<DWORD>(table->GetCategoryManager()->GetIDbyName("Kunden"));
  AddAddress(*table, "Adams", [&](CAddrRecord& r) {
    r.SetField(eAddrFirstName, "Ann");
    r.SetField(eAddrJobTitle, "Buyer");
    r.SetField(eAddrCompany, "Adams, Lee & \"Sons\"");
    for (int label = 0; label < CAddrTable::LATER_PHONE_LABEL_COUNT; ++label)
      r.SetField(eAddrPhoneFirst + label, ("555 01" + std::to_string(10 + label)).c_str());
    r.SetDisplayPhone(eAddrPhoneFirst + 5);
    const char* place[] = {"1 Main St\r\nFlat 2", "Springfield", "IL", "62701", "USA"};
    for (int i = 0; i < 5; ++i) r.SetField(eAddrAddress1 + i, place[i]);
    for (int n = 1; n <= 4; ++n) r.SetCustom(n, ("custom " + std::to_string(n)).c_str());
    r.SetNote("Met in May.\r\nCall back; bring the \"offer\", 2,5 %.");
    CDbCatMemberField categories;
    categories.Add(static_cast<int>(kunden));
    r.SetCatMemberField(categories);
  });
  AddAddress(*table, "Baker", [](CAddrRecord& r) {
    CAddrRecord::HandheldPhones phones;
    const std::pair<const char*, int> slots[] = {
        {"555 0201", 0}, {"555 0202", 0}, {"555 0203", 1}, {"555 0204", 1}, {"555 0205", 6}};
    for (size_t i = 0; i < std::size(slots); ++i) {
      phones.text[i] = slots[i].first;
      phones.label[i] = slots[i].second;
    }
    phones.display = 2;
    r.SetHandheldPhones(phones, 5);
    r.SetField(eAddrCompany, "=SUM(A1)");
  });
  AddAddress(*table, "Chen", [](CAddrRecord& r) {
    r.SetField(eAddrFirstName, "-Wei");
    r.SetField(eAddrPhoneFirst + 12, "+86 10 1234");  // Main
    r.SetBool(eAddrPrivate, TRUE);
  });

  // Each record's exported fields and numbers by label, by last name.
  auto contents = [&](CAddrRecord& r) {
    std::map<std::string, std::string> fields;
    const int written[] = {eAddrLastName,     eAddrFirstName,    eAddrJobTitle,     eAddrCompany,
                           eAddrAddress1,     eAddrAddress1 + 1, eAddrAddress1 + 2, eAddrAddress1 + 3,
                           eAddrAddress1 + 4, eAddrNote};
    for (int field : written) {
      CString text;
      r.GetField(field, text);
      fields["field " + std::to_string(field)] = text.str();
    }
    for (int n = 1; n <= 4; ++n) fields["custom " + std::to_string(n)] = r.GetCustom(n).str();
    for (const CAddrRecord::LabelledPhone& phone : r.GetLabelledPhones())
      fields["phone " + table->GetPhoneLabelStringFromLabelID(phone.label).str()] += phone.text.str() + "|";
    fields["private"] = r.IsTrue(eAddrPrivate) ? "1" : "0";
    fields["category"] = std::to_string(r.GetCatMemberField().GetFirst());
    return fields;
  };
  std::map<std::string, std::map<std::string, std::string>> originals;
  std::set<DWORD> ids;
  {
    CAddrRecord r(table);
    CDbIterator walk(table);
    for (int rc = walk.FindFirst(r); rc == 0; rc = walk.FindNext(r)) {
      originals[contents(r)["field 9"]] = contents(r);
      ids.insert(r.GetRecordID());
    }
  }
  ASSERT_EQ(originals.size(), 6u);

  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    const char* path = type == 0 ? "C:\\Export\\all.csv" : "C:\\Export\\all.tab";
    ExportAll(path, type);
    ExpectFileDialog("Import", path, type);
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({"Records imported: 6.", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);

    int compared = 0;
    CAddrRecord r(table);
    CDbIterator walk(table);
    for (int rc = walk.FindFirst(r); rc == 0; rc = walk.FindNext(r)) {
      if (ids.count(r.GetRecordID()) || !IsRecordValid(&r)) continue;
      const auto back = contents(r);
      EXPECT_EQ(back, originals[back.at("field 9")]) << back.at("field 9");
      ++compared;
      r.SetStatus(eStatusDeleted);  // out of the next export
    }
    EXPECT_EQ(compared, 6);
  }
}

// "Unfiled" lists the records that are in no category; "All" lists every record.
TEST_F(ModuleTransfer, UnfiledListsTheRecordsInNoCategory) {
  ChooseFilter("Unfiled");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Lindqvist",
                                                     "\xC3\x9C"
                                                     "bel"}));
  ChooseFilter("Kunden");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Okafor"}));
  ChooseFilter("All");
  EXPECT_EQ(ListedNames().size(), 3u);
}

// A letter beyond ASCII typed in the list goes to the lookup whole and finds its record.
TEST_F(ModuleTransfer, LettersOfEveryLanguageTypedInTheListReachTheLookup) {
  ::SetFocus(Control(IDC_ADDR_LIST));
  skarn::Headless::typeText("\xC3\x9C");
  PumpMessages();
  char typed[64] = {};
  ::GetWindowText(Control(IDC_ADDR_LOOKUP), typed, sizeof typed);
  EXPECT_STREQ(typed, "\xC3\x9C");
  const int selected =
      static_cast<int>(::SendMessage(Control(IDC_ADDR_LIST), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
  ASSERT_GE(selected, 0);
  EXPECT_EQ(ListedNames()[static_cast<size_t>(selected)],
            "\xC3\x9C"
            "bel");
}

// The desktop's Find asks the Address Book and the Memo Pad too; going to a hit shows the record,
// under "All" when the category filter hides it.
TEST_F(ModuleTransfer, TheDesktopsFindFindsAddressesAndMemosAndGoesToThem) {
  HWND filter = Control(IDC_ADDR_FILTER);
  ::SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Kunden"));
  ::SendMessage(View(), WM_COMMAND, MAKEWPARAM(IDC_ADDR_FILTER, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(filter));
  PumpMessages();
  ASSERT_EQ(ListedNames(), (std::vector<std::string>{"Okafor"}));

  auto find = [&](const char* text, int choose) {
    int hits = -1;
    DialogScript::expect({"Find",
                          [&hits, text, choose](HWND dialog) {
                            ::SetDlgItemText(dialog, IDC_FIND_TEXT, text);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_BUTTON, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_FIND_BUTTON)));
                            HWND results = ::GetDlgItem(dialog, IDC_FIND_RESULTS);
                            hits = static_cast<int>(::SendMessage(results, LB_GETCOUNT, 0, 0));
                            ::SendMessage(results, LB_SETCURSEL, choose, 0);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_GO_TO, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_FIND_GO_TO)));
                          },
                          0});
    m_frame->SendMessage(WM_COMMAND, ID_EDIT_FIND_ALL, 0);
    PumpMessages();
    return hits;
  };
  // The address first (the module shown comes first), then the memo.
  EXPECT_EQ(find("lindqvist", 0), 2);
  EXPECT_EQ(ListedNames().size(), 3u) << "the filter went to All";
  const int selected =
      static_cast<int>(::SendMessage(Control(IDC_ADDR_LIST), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
  ASSERT_GE(selected, 0);
  EXPECT_EQ(ListedNames()[static_cast<size_t>(selected)], "Lindqvist");

  EXPECT_EQ(find("M\xC3\xB6"
                 "bel",
                 0),
            1);
  PumpMessages();
  HWND memos = Control(IDC_MEMO_LIST);
  ASSERT_NE(memos, nullptr) << "the Memo Pad is shown";
  char title[128] = {};
  ::SendMessage(memos, LB_GETTEXT, ::SendMessage(memos, LB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(title));
  EXPECT_STREQ(title,
               "Lindqvist anrufen: M\xC3\xB6"
               "bel");
}

// An import that runs more than a moment shows its progress window: the record number, the bar
// of the records done and Cancel, while the file is read and again while its records are written.
// Cancel while they are written stops after the record being written: the records before stay,
// are listed and reported with their count, and are what the saved file holds. Cancel while the
// file is read keeps nothing and asks nothing more.
TEST_F(ModuleTransfer, ALongImportShowsItsProgressAndCancelKeepsTheRecordsBefore) {
  struct Case {
    UINT module;  // its command on the component bar
    const char* file;
    const char* row;  // the format of row n
    int before;       // the records the module lists before the import
  };
  const Case cases[] = {
      {0xE900, "C:\\Import\\many-people.csv", "Person%03d,Given %d\r\n", 3},
      {0xE901, "C:\\Import\\many-memos.csv", "Memo %03d,%d\r\n", 1},
  };
  constexpr int kRows = 300;
  constexpr int kKept = 100;  // the window shows and takes the Cancel press at the 100th record
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_frame->SendMessage(WM_COMMAND, c.module, 0);
    PumpMessages();
    std::string bytes;
    for (int n = 1; n <= kRows; ++n) {
      char row[64];
      std::snprintf(row, sizeof row, c.row, n, n);
      bytes += row;
    }
    WriteFile(c.file, bytes);
    ExpectFileDialog("Import", c.file);
    bool readShown = false, frameEnabledWhileRead = true;
    std::string readNumber;
    DialogScript::expect({"Import",
                          [&](HWND progress) {
                            readShown = ::IsWindowVisible(progress);
                            frameEnabledWhileRead = ::IsWindowEnabled(m_hwnd);
                            char text[16] = {};
                            ::GetDlgItemText(progress, IDC_IMPORT_PROGRESS_NUMBER, text, sizeof text);
                            readNumber = text;
                          },
                          0});
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    bool visible = false, frameEnabled = true;
    std::string number;
    LRESULT position = 0, range = 0;
    DialogScript::expect(
        {"Import",
         [&](HWND progress) {
           visible = ::IsWindowVisible(progress);
           frameEnabled = ::IsWindowEnabled(m_hwnd);
           char text[16] = {};
           ::GetDlgItemText(progress, IDC_IMPORT_PROGRESS_NUMBER, text, sizeof text);
           number = text;
           HWND bar = ::GetDlgItem(progress, IDC_IMPORT_PROGRESS_BAR);
           position = ::SendMessage(bar, PBM_GETPOS, 0, 0);
           range = ::SendMessage(bar, PBM_GETRANGE, FALSE, 0);
           EXPECT_TRUE(skarn::Headless::renderToPng(
               progress, (skarn::testing::TestOutputFolder("addressmemo") / "import-progress.png").string()));
         },
         IDCANCEL});
    DialogScript::expect({"Records imported: 100.", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u);
    const std::vector<std::string> shown = Messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("The import was cancelled"), std::string::npos) << shown.back();
    EXPECT_TRUE(readShown);
    EXPECT_FALSE(frameEnabledWhileRead);
    EXPECT_EQ(readNumber, std::to_string(kKept)) << "the records read when the window showed";
    EXPECT_TRUE(visible);
    EXPECT_FALSE(frameEnabled) << "the desktop takes no input while the import runs";
    EXPECT_EQ(number, std::to_string(kKept));
    EXPECT_EQ(position, kKept);
    EXPECT_EQ(range, kRows);
    EXPECT_TRUE(::IsWindowEnabled(m_hwnd));

    // The first records, each whole, are in the module and in its saved file; none after them.
    m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
    PumpMessages();
    if (c.module == 0xE900) {
      const std::vector<std::string> names = ListedNames();
      EXPECT_EQ(static_cast<int>(names.size()), c.before + kKept);
      EXPECT_EQ(std::count(names.begin(), names.end(), "Person100"), 1);
      EXPECT_EQ(std::count(names.begin(), names.end(), "Person101"), 0);
      CAddrRecord* last = ListedRecord("Person100");
      ASSERT_NE(last, nullptr);
      CString given;
      last->GetField(eAddrFirstName, given);
      EXPECT_EQ(given.str(), "Given 100");
      CAddrTable saved;
      ASSERT_EQ(OpenTable(&saved, (UserFolder() / "address.dat").c_str()), 0);
      EXPECT_EQ(saved.GetRecordCount(), c.before + kKept);
    } else {
      EXPECT_EQ(::SendMessage(Control(IDC_MEMO_LIST), LB_GETCOUNT, 0, 0), c.before + kKept);
      CMemTable saved;
      ASSERT_EQ(OpenTable(&saved, (UserFolder() / "memo.dat").c_str()), 0);
      EXPECT_EQ(saved.GetRecordCount(), c.before + kKept);
    }
  }

  // Cancel while the file is read: no import dialog, no message, nothing new listed.
  m_frame->SendMessage(WM_COMMAND, cases[0].module, 0);
  PumpMessages();
  const size_t listed = ListedNames().size();
  ExpectFileDialog("Import", cases[0].file);
  DialogScript::expect({"Import", {}, IDCANCEL});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ListedNames().size(), listed);
  EXPECT_TRUE(::IsWindowEnabled(m_hwnd));
}

// A text file becomes one memo, whatever its length in characters beyond ASCII.
TEST_F(ModuleTransfer, TheMemoPadImportsATextFileAsOneMemo) {
  m_frame->SendMessage(WM_COMMAND, 0xE901, 0);  // the second module: the Memo Pad
  PumpMessages();
  ASSERT_NE(Control(IDC_MEMO_LIST), nullptr);
  // The Address Book took its items out when it was left; the Memo Pad put its own in.
  HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
  int items = 0;
  for (int i = 0; i < ::GetMenuItemCount(file); ++i)
    items += ::GetMenuItemID(file, i) == FileMenuCommand("&Import...");
  EXPECT_EQ(items, 1);
  const std::set<std::string> titles = ImportTextIntoTheMemoPad(
      "C:\\Import\\notiz.txt", "Einkauf f\xC3\xBCr S\xC3\xB8ren\r\n\xE7\x89\x9B\xE4\xB9\xB3 2 L\r\n");
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles.count("Einkauf f\xC3\xBCr S\xC3\xB8ren"), 1u);
}

// Every notice of the import library reaches the person: records with nothing to import are
// counted, a text too long for one memo is asked about (Cancel leaves it out), and a table that
// takes no more records says so, with the number of records that did come.
TEST_F(ModuleTransfer, TheImportLibrarysNoticesAreShown) {
  // A record whose only text lies beyond the fields, between two that import.
  WriteFile("C:\\Import\\gaps.csv", "Lee,Kim\r\n" + std::string(40, ',') + "x\r\nOkafor,Ada\r\n");
  ExpectFileDialog("Import", "C:\\Import\\gaps.csv");
  DialogScript::expect({"Specify Import Fields", {}, IDOK});
  DialogScript::expect(
      {"Records not imported because every field chosen for import was empty in them: 1.", {}, IDOK});
  DialogScript::expect({"Records imported: 2.", {}, IDOK});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(ListedNames().size(), 5u);

  // The Address Book's table is full after one more record.
  CAddrTable* table = nullptr;
  ::SendMessage(View(), WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, reinterpret_cast<LPARAM>(&table));
  ASSERT_NE(table, nullptr);
  table->SetMaxRecords(table->GetRecordCount() + 1);
  WriteFile("C:\\Import\\two.csv", "Berg,Bo\r\nCole,Cy\r\n");
  ExpectFileDialog("Import", "C:\\Import\\two.csv");
  DialogScript::expect({"Specify Import Fields", {}, IDOK});
  DialogScript::expect({"Additional records could not be imported", {}, IDOK});
  DialogScript::expect({"Records imported: 1.", {}, IDOK});
  ChooseFromFileMenu("&Import...");
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(ListedNames().size(), 6u);

  // A memo text of more than 4096 characters: split only when the person agrees.
  m_frame->SendMessage(WM_COMMAND, 0xE901, 0);  // the Memo Pad
  PumpMessages();
  HWND memos = Control(IDC_MEMO_LIST);
  ASSERT_NE(memos, nullptr);
  std::string words;
  while (words.size() < 6000) words += "Ladeliste ";
  WriteFile("C:\\Import\\long.csv", "\"" + words + "\"\r\n");
  for (const int answer : {IDCANCEL, IDOK}) {
    ExpectFileDialog("Import", "C:\\Import\\long.csv");
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({"The text you have chosen to import into the Memo Pad will not fit", {}, answer});
    DialogScript::expect({answer == IDOK ? "Records imported: 2." : "Records imported: 0.", {}, IDOK});
    ChooseFromFileMenu("&Import...");
    EXPECT_EQ(DialogScript::pending(), 0u) << answer;
    EXPECT_EQ(::SendMessage(memos, LB_GETCOUNT, 0, 0), answer == IDOK ? 3 : 1);
  }
}

// The desktop as a person runs it: the frame is the program's main window, which the modules ask
// for the desktop's options.
class ModuleEditing : public ModuleTransfer {
 protected:
  void SetUp() override {
    m_asMainWindow = true;
    ModuleTransfer::SetUp();
    m_frame->MoveWindow(0, 0, 1000, 720);  // room for the editor and its buttons
    PumpMessages();
  }
  // Serves messages as the program's loop does: the frame's shortcuts before the window with the
  // focus sees a key.
  static void PumpAsTheProgram() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!AfxGetApp()->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
  }
  void ShowModule(UINT command) {
    m_frame->SendMessage(WM_COMMAND, command, 0);
    PumpMessages();
  }
  void Click(UINT id) {
    HWND button = Control(id);
    ASSERT_NE(button, nullptr) << id;
    RECT r{};
    ::GetWindowRect(button, &r);
    skarn::Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpMessages();
  }
  // What the Address Book's list or the Memo Pad's list shows, and which is selected.
  std::vector<std::string> Shown(bool memos) const {
    if (!memos) return ListedNames();
    std::vector<std::string> titles;
    HWND list = Control(IDC_MEMO_LIST);
    for (int i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char title[256] = {};
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(title));
      titles.push_back(title);
    }
    return titles;
  }
  std::string Selected(bool memos) const {
    const std::vector<std::string> shown = Shown(memos);
    const LRESULT index = memos ? ::SendMessage(Control(IDC_MEMO_LIST), LB_GETCURSEL, 0, 0)
                                : ::SendMessage(Control(IDC_ADDR_LIST), LVM_GETNEXTITEM,
                                                static_cast<WPARAM>(-1), LVNI_SELECTED);
    return index >= 0 && index < static_cast<LRESULT>(shown.size()) ? shown[static_cast<size_t>(index)] : "";
  }
  bool ItemEnabled(int menu, UINT id) {
    HMENU popup = ::GetSubMenu(::GetMenu(m_hwnd), menu);
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    return (::GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  }
};

// Delete asks while "Confirm before deleting records" is on and goes at once while it is off;
// Cancel keeps the record, and Edit > Undo (Ctrl+Z) brings a deleted one back, selected.
TEST_F(ModuleEditing, DeleteHonoursTheConfirmOptionAndUndoBringsTheRecordBack) {
  struct Case {
    UINT module;
    UINT deleteButton;
    UINT editor;  // an edit of the record's
    const char* question;
    bool memos;
  };
  const Case cases[] = {
      {0xE900, IDC_ADDR_DELETE, IDC_ADDR_LAST_NAME, "Delete Address", false},
      {0xE901, IDC_MEMO_DELETE, IDC_MEMO_TEXT, "Delete Memo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    m_options.SetConfirmOnDelete(TRUE);
    ShowModule(c.module);
    const std::vector<std::string> before = Shown(c.memos);
    const std::string first = Selected(c.memos);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(ItemEnabled(1, 57643)) << "nothing to undo yet";

    // The Delete key in the record's editor deletes a character there, not the record.
    HWND editor = Control(c.editor);
    ::SetFocus(editor);
    ::SendMessage(editor, EM_SETSEL, 0, 0);
    skarn::Headless::pressKey(VK_DELETE);
    PumpAsTheProgram();
    char edited[256] = {};
    ::GetWindowText(editor, edited, sizeof edited);
    EXPECT_EQ(std::string(edited).substr(0, 8), "indqvist") << "Lindqvist lost its first letter";
    EXPECT_EQ(Shown(c.memos), before);

    DialogScript::expect({c.question, {}, IDCANCEL});
    Click(c.deleteButton);
    EXPECT_EQ(DialogScript::pending(), 0u) << "the delete asked";
    EXPECT_EQ(Shown(c.memos), before) << "Cancel keeps the record";

    DialogScript::expect({c.question, {}, IDOK});
    Click(c.deleteButton);
    EXPECT_EQ(DialogScript::pending(), 0u);
    EXPECT_EQ(Shown(c.memos).size(), before.size() - 1);
    ASSERT_TRUE(ItemEnabled(1, 57643));
    ::SetFocus(Control(c.memos ? IDC_MEMO_LIST : IDC_ADDR_LIST));
    skarn::Headless::chord({VK_CONTROL}, 'Z');
    PumpAsTheProgram();
    EXPECT_EQ(Shown(c.memos), before) << "Undo brought it back";
    EXPECT_EQ(Selected(c.memos), first);
    EXPECT_FALSE(ItemEnabled(1, 57643));

    // Without the question the record goes at once; Edit > Delete does the same as the button.
    m_options.SetConfirmOnDelete(FALSE);
    ASSERT_TRUE(ItemEnabled(1, 32904));
    m_frame->SendMessage(WM_COMMAND, 32904, 0);
    PumpMessages();
    EXPECT_EQ(Shown(c.memos).size(), before.size() - 1);
    m_frame->SendMessage(WM_COMMAND, 57643, 0);
    PumpMessages();
    EXPECT_EQ(Shown(c.memos), before);
  }
  // The restored records are the table's again: saved, every one is there and none is deleted.
  m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
  PumpMessages();
  CAddrTable saved;
  ASSERT_EQ(OpenTable(&saved, (UserFolder() / "address.dat").c_str()), 0);
  CAddrRecord record(&saved, 1);
  CAddrIterator walk(&saved);
  int valid = 0;
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1))
    valid += IsRecordValid(&record);
  EXPECT_EQ(valid, 3);
}

// File > Print, Ctrl+P and File > Page Setup are greyed out in the modules that print nothing,
// and open no dialog.
TEST_F(ModuleEditing, PrintIsGreyedOutWhereNothingIsPrinted) {
  CPrinterCheck::SetDeviceEntry("office,cups,office");
  for (const UINT module : {0xE900u, 0xE901u}) {
    ShowModule(module);
    EXPECT_FALSE(ItemEnabled(0, ID_FILE_PRINT)) << module;
    EXPECT_FALSE(ItemEnabled(0, ID_FILE_PAGE_SETUP_COMMAND)) << module;
    ::SetFocus(m_hwnd);
    DialogScript::expect({"Print", {}, IDCANCEL});
    skarn::Headless::chord({VK_CONTROL}, 'P');
    PumpAsTheProgram();
    EXPECT_EQ(DialogScript::pending(), 1u) << "Ctrl+P opened the Print dialog in " << module;
    DialogScript::clear();
  }
  CPrinterCheck::SetDeviceEntry("");
}

// A user folder that cannot be written in: the first failed save names it and why, once for both
// modules and every close, Save All and switch after it; the desktop stays open with what was
// changed, which the first save after the folder can be written in again keeps.
TEST_F(ModuleEditing, AnUnwritableUserFolderIsNamedOnceAndTheChangesAreSavedOnceItIsWritable) {
  const fs::path folder = UserFolder();
  const fs::path aside = folder.parent_path() / "Ann.aside";
  // Read-only; where that does not stop this process (root), a file stands in the folder's way.
  auto lock = [&] {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (!skarn::ProgramFolders::writeProblem(folder).empty()) return;
    fs::permissions(folder, fs::perms::owner_all);
    fs::rename(folder, aside);
    std::ofstream(folder) << "in the way";
  };
  auto unlock = [&] {
    if (fs::exists(aside)) {
      fs::remove(folder);
      fs::rename(aside, folder);
    }
    fs::permissions(folder, fs::perms::owner_all);
  };
  m_options.SetConfirmOnDelete(FALSE);
  for (const auto& [module, button] :
       {std::pair{0xE900u, IDC_ADDR_DELETE}, std::pair{0xE901u, IDC_MEMO_DELETE}}) {
    ShowModule(module);
    Click(button);
  }
  ASSERT_EQ(Shown(true).size(), 0u);
  ShowModule(0xE900);
  ASSERT_EQ(ListedNames().size(), 2u);
  Messages();

  lock();
  const std::string named =
      "Error: Failed to save Address Book database: cannot write in the folder " + folder.string() + ": ";
  auto saveAll = [&] {
    ::SetFocus(m_hwnd);
    skarn::Headless::chord({VK_CONTROL}, 'S');
    PumpAsTheProgram();
  };
  DialogScript::expect({named, {}, IDOK});
  for (int close = 0; close < 3; ++close) {
    DialogScript::expect({"The Skarn Desktop was unable to save all of your data", {}, IDNO});
    m_frame->SendMessage(WM_CLOSE);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u) << close;
    ASSERT_TRUE(::IsWindow(m_hwnd)) << "No keeps the desktop open";
    saveAll();
  }
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].rfind(named, 0), 0u) << messages[0];
  EXPECT_EQ(ListedNames().size(), 2u) << "the changes stay in the desktop";

  unlock();
  saveAll();
  EXPECT_TRUE(Messages().empty());
  CAddrTable addresses;
  ASSERT_EQ(OpenTable(&addresses, (folder / "address.dat").c_str()), 0);
  CMemTable memos;
  ASSERT_EQ(OpenTable(&memos, (folder / "memo.dat").c_str()), 0);
  auto kept = [](CDbTable& table, CDbRecord& record) {
    CDbIterator walk(&table);
    int valid = 0;
    for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1))
      valid += IsRecordValid(&record);
    return valid;
  };
  CAddrRecord address(&addresses, 1);
  CMemRecord memo(&memos, 1);
  EXPECT_EQ(kept(addresses, address), 2);
  EXPECT_EQ(kept(memos, memo), 0);

  // Once a save succeeded, the folder is named again when it cannot be written in.
  lock();
  DialogScript::expect({named, {}, IDOK});
  saveAll();
  EXPECT_EQ(DialogScript::pending(), 0u);
  unlock();
}

// With the filter on "Unfiled", the category dialog closed with OK and nothing ticked leaves the
// record unfiled, and so in the list.
TEST_F(ModuleEditing, AnUnfiledRecordStaysListedUnderUnfiledAfterTheCategoryDialog) {
  HWND filter = Control(IDC_ADDR_FILTER);
  ASSERT_GE(
      ::SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Unfiled")),
      0);
  ::SendMessage(View(), WM_COMMAND, MAKEWPARAM(IDC_ADDR_FILTER, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(filter));
  PumpMessages();
  const std::vector<std::string> unfiled = ListedNames();
  ASSERT_EQ(unfiled.size(), 2u);
  // A click on the first record's category cell offers the category dialog: Down, Enter choose it.
  bool asked = false;
  DialogScript::expect({"Categories", [&asked](HWND) { asked = true; }, IDOK});
  ASSERT_TRUE(addressbook_test::ChooseCategoriesFromTheCell(Control(IDC_ADDR_LIST), 0));
  EXPECT_TRUE(asked);
  EXPECT_EQ(ListedNames(), unfiled);
  EXPECT_EQ(DialogScript::pending(), 0u);
}

// The category dialog opened from a record's Category cell: what it sets stays when the editor
// below then saves an edit, the categories it adds or deletes reach the filter, and a filter on a
// category it deleted goes back to All.
TEST_F(ModuleEditing, TheCategoryDialogsChoicesStayThroughTheEditorAndReachTheFilter) {
  HWND list = Control(IDC_ADDR_LIST);
  HWND filter = Control(IDC_ADDR_FILTER);
  // A click on the first record's category cell, then Down and Enter: the category dialog.
  auto openCategoryDialog = [&] {
    ASSERT_TRUE(addressbook_test::ChooseCategoriesFromTheCell(list, 0));
    EXPECT_EQ(DialogScript::pending(), 0u);
  };
  auto click = [](HWND dialog, UINT id) {
    ::SendMessage(::GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0);
  };
  auto filterHas = [&](const char* name) {
    return ::SendMessage(filter, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(name)) >= 0;
  };

  // Lindqvist, the first record, gets a new category and "Kunden" beside it.
  ASSERT_EQ(ListedNames().front(), "Lindqvist");
  DialogScript::expect({"Categories",
                        [&click](HWND d) {
                          click(d, CTuvoUICatMgrDlg::IDC_NEW);
                          HWND items = ::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
                          auto* checks = static_cast<CCheckListBox*>(CWnd::FromHandle(items));
                          for (int i = 0; i < checks->GetCount(); ++i) {
                            CString name;
                            checks->GetText(i, name);
                            const bool wanted = name == "Kunden" || name == "Lieferanten";
                            checks->SetCheck(i, wanted ? BST_CHECKED : BST_UNCHECKED);
                          }
                        },
                        IDOK});
  DialogScript::expect({"Category", [](HWND d) { ::SetDlgItemText(d, 100, "Lieferanten"); }, IDOK});
  openCategoryDialog();
  EXPECT_TRUE(filterHas("Lieferanten")) << "the new category is in the filter";
  char shown[64] = {};
  ::GetWindowText(Control(IDC_ADDR_CATEGORY), shown, sizeof shown);
  EXPECT_STREQ(shown, "Kunden") << "the editor shows the record's category";

  // An edit saved in the editor keeps both categories.
  Click(IDC_ADDR_FIRST_NAME);
  skarn::Headless::typeText("Per");
  PumpMessages();
  Click(IDC_ADDR_SAVE);
  m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
  PumpMessages();
  {
    CAddrTable saved;
    ASSERT_EQ(OpenTable(&saved, (UserFolder() / "address.dat").c_str()), 0);
    CAddrRecord record(&saved, 1);
    CAddrIterator walk(&saved);
    bool found = false;
    for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
      CString last, first, categories;
      record.GetField(eAddrLastName, last);
      if (last != "Lindqvist") continue;
      found = true;
      record.GetField(eAddrFirstName, first);
      EXPECT_EQ(first, "Per");
      EXPECT_EQ(record.GetCatIDCount(), 2);
      EXPECT_TRUE(record.IsInCategory(saved.GetCategoryManager()->GetIDbyName("Kunden")));
      EXPECT_TRUE(record.IsInCategory(saved.GetCategoryManager()->GetIDbyName("Lieferanten")));
    }
    EXPECT_TRUE(found);
  }

  // "Kunden" deleted in the dialog while the filter shows it: the filter shows All again.
  ChooseFilter("Kunden");
  ASSERT_EQ(ListedNames(), (std::vector<std::string>{"Lindqvist", "Okafor"}));
  DialogScript::expect(
      {"Categories",
       [](HWND d) {
         HWND items = ::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
         ::SendMessage(items, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Kunden"));
         ::SendMessage(d, WM_COMMAND, MAKEWPARAM(CTuvoUICatMgrDlg::IDC_CATEGORY_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(items));
         ::SendMessage(::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_DELETE), BM_CLICK, 0, 0);
       },
       IDOK});
  DialogScript::expect({"Delete the category", nullptr, IDYES});
  openCategoryDialog();
  EXPECT_FALSE(filterHas("Kunden"));
  char chosen[64] = {};
  ::GetWindowText(filter, chosen, sizeof chosen);
  EXPECT_STREQ(chosen, "All");
  EXPECT_EQ(ListedNames().size(), 3u);
}

// Delete with several records selected deletes them all; Undo brings them all back.
TEST_F(ModuleEditing, DeleteTakesEverySelectedRecord) {
  m_options.SetConfirmOnDelete(TRUE);
  HWND list = Control(IDC_ADDR_LIST);
  auto itemCentre = [&](int index) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_TRUE(
        ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    POINT at{r.left + 30, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &at);
    return at;
  };
  const std::vector<std::string> before = ListedNames();
  ASSERT_EQ(before.size(), 3u);
  POINT first = itemCentre(0), second = itemCentre(1);
  skarn::Headless::click(first.x, first.y);
  PumpMessages();
  skarn::Headless::keyDown(VK_CONTROL);
  skarn::Headless::click(second.x, second.y);
  skarn::Headless::keyUp(VK_CONTROL);
  PumpMessages();
  ASSERT_EQ(::SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  DialogScript::expect({"Delete Address", {}, IDOK});
  Click(IDC_ADDR_DELETE);
  EXPECT_EQ(DialogScript::pending(), 0u) << "one question for both";
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{before[2]}));
  m_frame->SendMessage(WM_COMMAND, 57643, 0);  // Edit > Undo
  PumpMessages();
  EXPECT_EQ(ListedNames(), before);
}

// A Greek name whose capital carries an accent is found by its first letters typed with or
// without the accent.
TEST_F(ModuleEditing, TypeAheadFindsAGreekNameWithAnAccentedCapital) {
  Click(IDC_ADDR_NEW);
  Click(IDC_ADDR_LAST_NAME);
  skarn::Headless::typeText("\xCE\x86\xCE\xBD\xCE\xBD\xCE\xB1");  // Άννα
  PumpMessages();
  Click(IDC_ADDR_SAVE);
  ASSERT_EQ(ListedNames().size(), 4u);
  HWND lookup = Control(IDC_ADDR_LOOKUP);
  for (const char* typed : {"\xCE\xAC\xCE\xBD", "\xCE\xB1\xCE\xBD"}) {  // άν, αν
    Click(IDC_ADDR_NEW);                                                // another record selected first
    ::SetWindowText(lookup, "");
    ::SetFocus(lookup);
    skarn::Headless::typeText(typed);
    PumpMessages();
    EXPECT_EQ(Selected(false), "\xCE\x86\xCE\xBD\xCE\xBD\xCE\xB1") << typed;
  }
}

// A phone label that begins with a small letter of any alphabet is shown by its capital.
TEST_F(ModuleEditing, PhoneLabelsAreAbbreviatedByTheirCapitals) {
  CAddrTable* table = nullptr;
  ::SendMessage(View(), WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, reinterpret_cast<LPARAM>(&table));
  ASSERT_NE(table, nullptr);
  CAddrRecord* record = ListedRecord("Lindqvist");
  ASSERT_NE(record, nullptr);
  // The record's shown phone carries label 3, in either format of the table.
  if (table->IsPreTundrel()) {
    record->SetPhoneString(2, "0123 45");
    record->SetPhoneLabelID(2, 3);
    record->SetDisplayPhone(2);
  } else {
    record->SetField(eAddrPhoneFirst + 3, "0123 45");
    record->SetDisplayPhone(eAddrPhoneFirst + 3);
  }
  auto* view = dynamic_cast<CDetailViewAddrList*>(CWnd::FromHandlePermanent(Control(IDC_ADDR_LIST)));
  ASSERT_NE(view, nullptr);
  const std::pair<const char*, const char*> labels[] = {
      {"\xC3\xA9tage", "\xC3\x89"},  // étage: É
      {"\xC3\xBC"
       "ber Fax",
       "\xC3\x9C"
       "F"},                                                     // über Fax: ÜF
      {"\xD0\xBC\xD0\xBE\xD0\xB1\xD0\xB8\xD0\xBB", "\xD0\x9C"},  // мобил: М
      {"\xCF\x83\xCF\x80\xCE\xAF\xCF\x84\xCE\xB9", "\xCE\xA3"},  // σπίτι: Σ
      {"\xC5\x82\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x81"},                                                      // łódź: Ł
      {"\xCF\x8C\xCF\x81\xCE\xBF\xCF\x86\xCE\xBF\xCF\x82", "\xCE\x8C"},  // όροφος: Ό
      {"\xCF\x8D\xCF\x80\xCE\xBD\xCE\xBF\xCF\x82", "\xCE\x8E"},          // ύπνος: Ύ
      {"\xCF\x8E\xCF\x81\xCE\xB1", "\xCE\x8F"},                          // ώρα: Ώ
      {"\xD2\x91\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xBA", "\xD2\x90"},          // ґанок: Ґ
      {"\xC8\x99"
       "coal\xC4\x83",
       "\xC8\x98"},                                 // școală: Ș
      {"\xE1\xBB\x9F nh\xC3\xA0", "\xE1\xBB\x9E"},  // ở nhà: Ở
  };
  for (const auto& [label, capital] : labels) {
    table->SetPhoneLabelString(3, label);
    EXPECT_EQ(view->GetCellText(record, eAddrColPrimaryContact).str(),
              std::string("0123 45 (") + capital + ")")
        << label;
  }
}

// In the Japanese interface the type-ahead finds a record by its reading whether it is kept or
// typed in hiragana or katakana, and Latin names whatever their case and width.
class JapaneseTypeAhead : public ModuleEditing {
 protected:
  void SetUp() override {
    skarn::Locale::setUserLcid(0x0411);
    fs::create_directories(UserFolder());
    CAddrTable table;
    struct Person {
      const char* last;
      const char* reading;
    };
    const Person people[] = {
        {"\xE9\x98\xBF\xE9\x83\xA8", "\xE3\x81\x82\xE3\x81\xB9"},                          // 阿部 あべ
        {"\xE5\x8A\xA0\xE8\x97\xA4", "\xE3\x82\xAB\xE3\x83\x88\xE3\x82\xA6"},              // 加藤 カトウ
        {"\xE4\xBD\x90\xE8\x97\xA4", "\xE3\x82\xB5\xE3\x83\x88\xE3\x82\xA6"},              // 佐藤 サトウ
        {"\xE9\x88\xB4\xE6\x9C\xA8", "\xE3\x81\x99\xE3\x81\x9A\xE3\x81\x8D"},              // 鈴木 すずき
        {"\xE7\x94\xB0\xE4\xB8\xAD", "\xE3\x81\x9F\xE3\x81\xAA\xE3\x81\x8B"},              // 田中 たなか
        {"\xE5\xB1\xB1\xE7\x94\xB0", "\xE3\x82\x84\xE3\x81\xBE\xE3\x81\xA0"},              // 山田 やまだ
        {"\xE6\xB8\xA1\xE8\xBE\xBA", "\xE3\x83\xAF\xE3\x82\xBF\xE3\x83\x8A\xE3\x83\x99"},  // 渡辺 ワタナベ
        // 長谷川, read in half-width katakana ﾊｾｶﾞﾜ
        {"\xE9\x95\xB7\xE8\xB0\xB7\xE5\xB7\x9D",
         "\xEF\xBE\x8A\xEF\xBD\xBE\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBE\x9C"},
        {"Smith", nullptr},
        {"Brown", nullptr},
        {"Young", nullptr},
    };
    for (const Person& p : people) {
      CAddrRecord r(&table);
      r.SetField(eAddrLastName, p.last);
      if (p.reading) r.SetField(61, p.reading);
      ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&table, (UserFolder() / "address.dat").c_str()), 0);
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"}});
    PumpMessages();
  }
  void TearDown() override { skarn::Locale::reset(); }
};

TEST_F(JapaneseTypeAhead, FindsReadingsInEitherKanaAndLatinNamesInEitherCase) {
  ASSERT_EQ(ListedNames().size(), 11u);
  struct Case {
    const char* typed;
    const char* found;
  };
  const Case cases[] = {
      {"\xE3\x82\x84\xE3\x81\xBE", "\xE5\xB1\xB1\xE7\x94\xB0"},  // やま: 山田
      {"\xE3\x83\xA4\xE3\x83\x9E", "\xE5\xB1\xB1\xE7\x94\xB0"},  // ヤマ: 山田
      {"\xE3\x81\x95\xE3\x81\xA8", "\xE4\xBD\x90\xE8\x97\xA4"},  // さと: 佐藤 (read in katakana)
      {"\xE3\x81\x8B", "\xE5\x8A\xA0\xE8\x97\xA4"},              // か: 加藤
      {"\xE3\x82\x8F\xE3\x81\x9F", "\xE6\xB8\xA1\xE8\xBE\xBA"},  // わた: 渡辺
      {"\xE3\x81\x99", "\xE9\x88\xB4\xE6\x9C\xA8"},              // す: 鈴木
      {"smith", "Smith"},
      {"SMI", "Smith"},
      {"\xEF\xBD\x99\xEF\xBD\x8F", "Young"},  // ｙｏ (full width): Young
      {"br", "Brown"},
      // Half-width katakana, typed, or kept with a sound mark.
      {"\xE3\x81\xAF\xE3\x81\x9B\xE3\x81\x8C", "\xE9\x95\xB7\xE8\xB0\xB7\xE5\xB7\x9D"},  // はせが: 長谷川
      {"\xEF\xBE\x94\xEF\xBE\x8F", "\xE5\xB1\xB1\xE7\x94\xB0"},                          // ﾔﾏ: 山田
      {"\xEF\xBE\x9C\xEF\xBE\x80", "\xE6\xB8\xA1\xE8\xBE\xBA"},                          // ﾜﾀ: 渡辺
  };
  HWND lookup = Control(IDC_ADDR_LOOKUP);
  for (const Case& c : cases) {
    ::SetWindowText(lookup, "");
    ::SetFocus(lookup);
    skarn::Headless::typeText(c.typed);
    PumpMessages();
    const LRESULT index =
        ::SendMessage(Control(IDC_ADDR_LIST), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    const std::vector<std::string> names = ListedNames();
    char typedText[64] = {};
    ::GetWindowText(lookup, typedText, sizeof typedText);
    EXPECT_STREQ(typedText, c.typed);
    ASSERT_GE(index, 0) << c.typed;
    EXPECT_EQ(names[static_cast<size_t>(index)], c.found) << c.typed;
  }
}

// The Address Book registered behind the Memo Pad loads hidden at the start; it lists its records,
// in order with the first one shown, when a person first switches to it.
class HiddenAddressBook : public ModuleTransfer {
 protected:
  void SetUp() override {
    WriteAddressTable();
    StartDesktop({"Ann"}, {{"UiModule1", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"},
                           {"UiModule2", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"}});
    PumpMessages();
    DialogScript::takeMessageBoxes();
  }
};

TEST_F(HiddenAddressBook, ListsItsRecordsWhenFirstSwitchedTo) {
  ASSERT_EQ(Control(IDC_ADDR_LIST), nullptr) << "the Memo Pad is shown first";
  m_frame->SendMessage(WM_COMMAND, 0xE901, 0);  // View > the second module: the Address Book
  PumpMessages();
  const std::vector<std::string> names = ListedNames();
  EXPECT_EQ(names, (std::vector<std::string>{"Lindqvist", "Okafor",
                                             "\xC3\x9C"
                                             "bel"}));
  char shown[64] = {};
  ::GetWindowText(Control(IDC_ADDR_LAST_NAME), shown, sizeof shown);
  EXPECT_EQ(std::string(shown), "Lindqvist") << "the first record in the editor";
}

}  // namespace
