// The Address Book module in the desktop host: its exports, a table made by the record-table
// library shown in the shared address list, records added, changed and deleted by input, saved and
// read again, private records hidden and masked, and the address requests the Date Book sends.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "addressmemo/AddressResource.h"
#include "addressmemo/CAddressViewLink.h"
#include "sharekit/ModuleViewHandover.h"
#include "addressmemo/tests/ModuleTestSupport.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"

namespace {

using namespace modules_test;

// One address of the seeded table, with its category given by name and looked up when the table is
// written.
struct Person {
  const char* last;
  const char* first;
  const char* company;
  const char* category;
  bool isPrivate;
};
// The third person has a company but no name, which exercises the list's ordering by company.
// Lindqvist is the only private record and carries the privacy tests.
constexpr Person kPeople[] = {{"Okafor", "Ngozi", "Harbour Freight", "Business", false},
                              {"Lindqvist", "Per", "", "Personal", true},
                              {"", "", "Acme Tools", "Business", false}};

class AddressModuleTest : public ModuleHostTest {
 protected:
  // The table file is written before the module loads, so its first display reads these three
  // records. ASSERT_NE in SetUp ends the test when the load fails.
  void SetUp() override {
    SetUpHost();
    WriteTable();
    address = LoadAndShow("Address.dll", DESKTOP_CREATOR_ADDRESS, "address.dat");
    ASSERT_NE(address, nullptr);
  }

  std::filesystem::path TableFile() const { return driveC / "Data" / "Ann" / "address.dat"; }

  // The user's table as the record-table library makes it.
  void WriteTable() {
    std::filesystem::create_directories(TableFile().parent_path());
    CAddrTable table;
    // The categories are added before any record so GetIDbyName can find their ids.
    table.GetCategoryManager()->Add("Business");
    table.GetCategoryManager()->Add("Personal");
    for (const Person& p : kPeople) {
      CAddrRecord r(&table);
      r.SetField(eAddrLastName, p.last);
      r.SetField(eAddrFirstName, p.first);
      r.SetField(eAddrCompany, p.company);
      CDbCatMemberField categories;
      categories.Add(table.GetCategoryManager()->GetIDbyName(p.category));
      r.SetCatMemberField(categories);
      r.SetBool(eAddrPrivate, p.isPrivate);
      // AppendRecord and SaveTable report success with 0. A failure stops the fixture here instead
      // of leaving a partial table.
      ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&table, TableFile().c_str()), 0);
  }

  HWND List() const { return Control(*address, IDC_ADDR_LIST); }
  int ItemCount() const { return static_cast<int>(::SendMessage(List(), LVM_GETITEMCOUNT, 0, 0)); }
  // Each list item's lParam holds the record it shows. A zeroed LVITEM makes a failed LVM_GETITEM
  // yield null, and LastNameAt then returns an empty string.
  CAddrRecord* RecordAt(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    ::SendMessage(List(), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<CAddrRecord*>(item.lParam);
  }
  CString LastNameAt(int index) const {
    CString text;
    if (CAddrRecord* r = RecordAt(index)) r->GetField(eAddrLastName, text);
    return text;
  }
  // A linear scan over the list's rows by last name; -1 when the name is not listed, for example
  // when it is hidden as private.
  int IndexOf(const char* last) const {
    for (int i = 0; i < ItemCount(); ++i)
      if (LastNameAt(i) == last) return i;
    return -1;
  }
  void ClickItem(int index) {
    // LVM_GETITEMRECT reads its rectangle code from `left`. The click lands 30 pixels inside the
    // row's left edge, at its vertical middle.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(::SendMessage(List(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
    ClickAt(List(), {r.left + 30, (r.top + r.bottom) / 2});
  }
  // The records of the saved file: last name -> status.
  std::map<std::string, int> SavedRecords() const {
    CAddrTable table;
    EXPECT_EQ(OpenTable(&table, TableFile().c_str()), 0);
    CAddrRecord r(&table);
    CDbIterator it(&table);
    std::map<std::string, int> out;
    // Records marked deleted are not skipped here, which is what lets the test read Lindqvist's
    // deleted status after the save.
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString last, company;
      r.GetField(eAddrLastName, last);
      r.GetField(eAddrCompany, company);
      // A record without a last name is keyed by its company, so "Acme Tools" has its own entry.
      out[std::string(last.IsEmpty() ? company : last)] = r.GetStatus();
    }
    return out;
  }

  HostComponent* address = nullptr;
};

TEST_F(AddressModuleTest, LoadsWithItsTextsAndShowsTheUsersTable) {
  EXPECT_STREQ(address->barText, "Address");
  EXPECT_STREQ(address->menuText, "&Address Book");
  EXPECT_TRUE(address->hasImages);
  EXPECT_EQ(address->priority, 2u);
  // The bar bitmap the host reports is the library's first bar bitmap id.
  EXPECT_EQ(host.getBitmapResource(*address), static_cast<int>(IDB_ADDRESS_BAR_FIRST));
  EXPECT_STREQ(address->document->GetTitle(), "Address Book");
  EXPECT_EQ(address->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE));

  // Ordered by name: the company-only record by its company.
  EXPECT_TRUE(::IsWindowVisible(List()));
  EXPECT_FALSE(::IsWindowVisible(Control(*address, IDC_ADDR_CARDS)));
  // Expected order: Acme Tools at index 0, then Lindqvist, then Okafor.
  ASSERT_EQ(ItemCount(), 3);
  EXPECT_EQ(IndexOf("Lindqvist"), 1);
  EXPECT_EQ(IndexOf("Okafor"), 2);
  // The first record is selected and in the editor.
  EXPECT_EQ(TextOf(*address, IDC_ADDR_COMPANY), "Acme Tools");

  CString report;
  // `report` collects the check's messages and is printed only when the check fails.
  EXPECT_TRUE(host.checkAllDataFiles(1, &report)) << report.GetString();
  Screenshot(*address, "address-book.png");
}

TEST_F(AddressModuleTest, RecordsAreAddedChangedAndDeletedByInputAndSurviveSaveAndReload) {
  // A new record.
  Click(*address, IDC_ADDR_NEW);
  // New clears the editor before anything is typed.
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "");
  TypeInto(*address, IDC_ADDR_LAST_NAME, "Moreau");
  TypeInto(*address, IDC_ADDR_FIRST_NAME, "Elise");
  TypeInto(*address, IDC_ADDR_PHONE, "555 0144");
  ChooseCategory(*address, IDC_ADDR_CATEGORY, "Personal");
  Click(*address, IDC_ADDR_SAVE);
  // Save adds the new record to the list: three seeded plus Moreau.
  ASSERT_EQ(ItemCount(), 4);
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Moreau") << "the new record stays selected";

  // Okafor's company changes.
  ClickItem(IndexOf("Okafor"));
  ASSERT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Okafor");
  TypeInto(*address, IDC_ADDR_COMPANY, "Quayside Shipping");
  Click(*address, IDC_ADDR_SAVE);

  // Lindqvist goes.
  ClickItem(IndexOf("Lindqvist"));
  // DialogScript answers IDOK to the next dialog titled "Delete Address". A pending count of 0
  // afterwards proves the question was actually shown.
  skarn::DialogScript::expect({"Delete Address", {}, IDOK});  // the desktop asks before deleting
  Click(*address, IDC_ADDR_DELETE);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(ItemCount(), 3);
  EXPECT_EQ(IndexOf("Lindqvist"), -1);
  EXPECT_TRUE(address->document->IsModified());

  ASSERT_TRUE(Save(*address));
  EXPECT_FALSE(address->document->IsModified());
  // The deleted record stays in the file, marked, for the next synchronisation to delete.
  auto saved = SavedRecords();
  // The status is tested as a bit because other status bits may also be set. Moreau, never
  // synchronised, is exactly new.
  EXPECT_NE(saved["Lindqvist"] & eStatusDeleted, 0);
  EXPECT_EQ(saved["Moreau"], eStatusNew);

  ASSERT_TRUE(Reload(*address));
  // After the reload the record marked deleted is not listed, leaving three.
  ASSERT_EQ(ItemCount(), 3);
  ClickItem(IndexOf("Moreau"));
  EXPECT_EQ(TextOf(*address, IDC_ADDR_FIRST_NAME), "Elise");
  EXPECT_EQ(TextOf(*address, IDC_ADDR_PHONE), "555 0144");
  EXPECT_EQ(TextOf(*address, IDC_ADDR_CATEGORY), "Personal");
  ClickItem(IndexOf("Okafor"));
  EXPECT_EQ(TextOf(*address, IDC_ADDR_COMPANY), "Quayside Shipping");
}

TEST_F(AddressModuleTest, ANewRecordWithNothingInItIsNotMade) {
  Click(*address, IDC_ADDR_NEW);
  // Saving a new record with every field empty adds nothing and leaves the document unmodified.
  Click(*address, IDC_ADDR_SAVE);
  EXPECT_EQ(ItemCount(), 3);
  EXPECT_FALSE(address->document->IsModified());
}

TEST_F(AddressModuleTest, PrivateRecordsAreHiddenOrMaskedAsTheDesktopSays) {
  struct Case {
    WPARAM privacy;
    int items;
    bool lindqvistInEditor;
  };
  // SHOW comes last because it deletes Lindqvist, whom the earlier cases still need in the list.
  const Case cases[] = {
      {MODULE_PRIVACY_HIDE, 2, false}, {MODULE_PRIVACY_MASK, 3, false}, {MODULE_PRIVACY_SHOW, 3, true}};
  for (const Case& c : cases) {
    // The host passes the setting in wParam. Pumping lets the view rebuild its list before the
    // count is read.
    host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, c.privacy, 0);
    PumpMessages();
    ASSERT_EQ(ItemCount(), c.items) << c.privacy;
    const int index = IndexOf("Lindqvist");
    // Only the hide case lists two records; Lindqvist is then absent, with nothing to click.
    if (c.items == 2) {
      EXPECT_EQ(index, -1);
      continue;
    }
    ClickItem(index);
    // A masked record is listed, but its last name does not reach the editor.
    EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), c.lindqvistInEditor ? "Lindqvist" : "") << c.privacy;
    // A masked record cannot be deleted; a shown one is, once the desktop's question is answered.
    if (c.lindqvistInEditor) skarn::DialogScript::expect({"Delete Address", {}, IDOK});
    Click(*address, IDC_ADDR_DELETE);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << c.privacy;
    EXPECT_EQ(ItemCount(), c.lindqvistInEditor ? 2 : 3) << c.privacy;
  }

  // The desktop's own setting at the first display: masked.
  host.options().SetShowingPrivate(FALSE);
  // With showing off and masking on, the view should take "masked" from the desktop's options at
  // its first display.
  host.options().SetMaskingPrivate(TRUE);
  // The file is written again so the reload starts from the three seeded records.
  WriteTable();
  Reload(*address);
  ASSERT_EQ(ItemCount(), 3);
  ClickItem(IndexOf("Lindqvist"));
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "");
  Screenshot(*address, "address-book-masked.png");
}

TEST_F(AddressModuleTest, AnswersTheDateBooksAddressRequests) {
  CAddrTable* table = nullptr;
  // The request fills the pointer with the module's own table, still holding the three seeded
  // records.
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, reinterpret_cast<LPARAM>(&table));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRecordCount(), 3);

  ClickItem(IndexOf("Okafor"));
  // The fields are preset to 99 so an unanswered request is visible.
  ADDRESS_LIST_STATE state{99, 99};
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE,
                         reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.category, -3);
  // 2 is the index of Okafor's row, which was just clicked.
  EXPECT_EQ(state.selectedItem, 2);

  LONG listBy = 0;
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY,
                         reinterpret_cast<LPARAM>(&listBy));
  EXPECT_EQ(listBy, 1);

  // The command id comes back as the message's result: the command base plus the component's slot.
  EXPECT_EQ(address->view->SendMessage(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_COMMAND_ID, 0),
            static_cast<LRESULT>(DESKTOP_COMPONENT_COMMAND_BASE + address->slot));

  // The Date Book leaves a category and an item; the Address Book takes them over when it is
  // activated again, and clears them.
  CWnd* view = nullptr;
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_VIEW, reinterpret_cast<LPARAM>(&view));
  auto* link = dynamic_cast<IModuleViewHandover*>(view);
  ASSERT_NE(link, nullptr);
  // Activating the Memo Pad makes the Address Book inactive, so the pending values wait for its
  // next activation.
  HostComponent* memo = host.loadModule("Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat");
  ASSERT_NE(memo, nullptr) << host.lastError().GetString();
  ASSERT_TRUE(host.activateComponent(memo->slot));
  link->SetPendingCategory(table->GetCategoryManager()->GetIDbyName("Business"));
  link->SetPendingItem(1);
  ASSERT_TRUE(host.activateComponent(address->slot));
  PumpMessages();
  // The list is filtered to Business, which holds Acme Tools and Okafor, with Okafor at index 1
  // and shown in the editor.
  ASSERT_EQ(ItemCount(), 2);
  EXPECT_EQ(LastNameAt(1), "Okafor");
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Okafor");
  // Both pending values read -1 once the view has taken them over.
  EXPECT_EQ(link->GetPendingCategory(), -1);
  EXPECT_EQ(link->GetPendingItem(), -1);
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE,
                         reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.category, table->GetCategoryManager()->GetIDbyName("Business"));
  EXPECT_EQ(state.selectedItem, 1);
}

// Loaded while another module is shown, as at the desktop's start: the Date Book hears the filter
// and the first item selected, a privacy change meanwhile counts, and the first showing lists the
// records with the first one in the editor.
TEST_F(AddressModuleTest, LoadedWhileHiddenItAnswersAsFilledAndListsWhenShown) {
  HostComponent* memo = host.loadModule("Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat");
  ASSERT_NE(memo, nullptr) << host.lastError().GetString();
  // The reload happens while the Memo Pad is shown, as at the desktop's start.
  ASSERT_TRUE(host.activateComponent(memo->slot));
  ASSERT_TRUE(Reload(*address));
  ADDRESS_LIST_STATE state{99, 99};
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE,
                         reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.category, -3);
  // Before the first showing, the state reports the first item as selected.
  EXPECT_EQ(state.selectedItem, 0);

  // This privacy change arrives while the view is hidden, yet it is applied at the first showing:
  // Lindqvist is left out.
  host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_HIDE, 0);
  ASSERT_TRUE(host.activateComponent(address->slot));
  PumpMessages();
  ASSERT_EQ(ItemCount(), 2);
  EXPECT_EQ(IndexOf("Lindqvist"), -1);
  EXPECT_EQ(TextOf(*address, IDC_ADDR_COMPANY), "Acme Tools");
  host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE,
                         reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.selectedItem, 0);
}

TEST_F(AddressModuleTest, TheCardsShowTheSameRecordsAndTheLookupFindsOne) {
  // The toggle shows the cards and hides the list, and its caption becomes "&List". A second click
  // restores the list.
  Click(*address, IDC_ADDR_TOGGLE);
  HWND cards = Control(*address, IDC_ADDR_CARDS);
  EXPECT_TRUE(::IsWindowVisible(cards));
  EXPECT_FALSE(::IsWindowVisible(List()));
  EXPECT_EQ(TextOf(*address, IDC_ADDR_TOGGLE), "&List");
  Screenshot(*address, "address-book-cards.png");
  Click(*address, IDC_ADDR_TOGGLE);
  EXPECT_TRUE(::IsWindowVisible(List()));

  // Typing the lowercase "oka" into the lookup selects Okafor.
  TypeInto(*address, IDC_ADDR_LOOKUP, "oka");
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Okafor");
}

TEST_F(AddressModuleTest, AFileThatCannotBeReadIsShownEmptyAndNeverSavedOver) {
  { std::ofstream(TableFile(), std::ios::binary | std::ios::trunc) << "not a table"; }
  // The file's contents cannot be read as a table, so Reload fails and the list is empty.
  EXPECT_FALSE(Reload(*address));
  EXPECT_EQ(ItemCount(), 0);
  // Save refuses, and the file still holds its original bytes, so nothing was written over it.
  EXPECT_FALSE(Save(*address));
  std::ifstream in(TableFile(), std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "not a table");
  CString report;
  // The data check fails for the unreadable file, and its report contains the module's "cannot be
  // read" text.
  EXPECT_FALSE(host.checkAllDataFiles(1, &report));
  EXPECT_NE(report.Find("cannot be read"), -1) << report.GetString();

  // A user without a file starts with an empty table, saved on the first save.
  std::filesystem::remove(TableFile());
  // A missing file is not an error: the module starts empty, and the first save creates the file.
  EXPECT_TRUE(Reload(*address));
  EXPECT_EQ(ItemCount(), 0);
  EXPECT_TRUE(Save(*address));
  EXPECT_TRUE(std::filesystem::exists(TableFile()));
}

}  // namespace
