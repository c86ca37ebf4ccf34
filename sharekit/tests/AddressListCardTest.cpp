/*
 * Exercises the address list view and the address card view on a headless host window. Each test
 * builds an address table, records and a view, then checks cell and tip strings, stored header
 * layouts, rendered pictures and the messages the host receives. The list fixture is parameterized
 * on the bool it passes to SetPreTundrel, and its tests pick the profile key, the way phones are
 * stored and the picture name by that flag. The instantiation names the two runs Earlier and
 * Later. The card test sets a virtual clock, advances it by 1000 between its two right clicks, and
 * returns to real time at its end.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "sharekit/CDetailViewAddrCard.h"
#include "sharekit/CDetailViewAddrList.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/Clock.h"
#include "sharekit/AddressFormat.h"
#include "sharekit/HostMessages.h"
#include "sharekit/tests/ListTestSupport.h"
#include "testing/MessagePump.h"
#include "testing/TestOutput.h"

using namespace sharekit_test;

namespace {

// Folder that receives the PNG pictures rendered by the tests of this file.
std::filesystem::path testOutput() {
  return skarn::testing::TestOutputFolder("sharekit");
}

class AddressListTest : public ::testing::TestWithParam<bool> {
 protected:
  // The order matters: the host must exist before the list is created as its child, and the record
  // must hold its fields and categories before DV_FillFromTable reads the table.
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(760, 300));
    m_table.SetPreTundrel(GetParam());
    m_table.GetCategoryManager()->Add("Business");
    m_table.GetCategoryManager()->Add("Personal");
    m_table.GetCategoryManager()->Add("Golf");
    m_record = new CAddrRecord(&m_table, 1);
    m_table.AppendRecord(m_record, 201, 1, TABULA_NO_PLACEMENT);
    m_record->SetField(eAddrLastName, "Okafor");
    m_record->SetField(eAddrFirstName, "Ngozi");
    m_record->SetField(eAddrCompany, "Harbour Freight Ltd");
    // The leading blanks are kept here so that the cell test can expect the job title trimmed to
    // "Logistics Lead".
    m_record->SetField(eAddrJobTitle, "  Logistics Lead");
    m_record->SetField(eAddrAddress1, "12 Quay Road");
    // Address fields eAddrAddress1 + 1 and + 3 are set and + 2 is left unset, which the address
    // cell check expects as a run of blanks between city and code.
    m_record->SetField(eAddrAddress1 + 1, "Springfield");
    m_record->SetField(eAddrAddress1 + 3, "90210");
    // Puts category ids 1, 2 and 3 on the record, which the category cell reads back as "Business,
    // Personal, Golf", the order the manager received them.
    for (int c : {1, 2, 3}) m_record->ReplaceCatID(0, c, true);
    ASSERT_TRUE(m_list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(5, 5, 755, 260), &m_host, 7101));
    ASSERT_TRUE(m_list.Initialize(&m_table, nullptr));
    ASSERT_TRUE(m_list.ApplyHeaderState("", FALSE));
    // Category -3, cast to DWORD, lists every category, private records are not hidden, and listBy
    // 1 sorts by name; the record therefore lands at item 0.
    m_list.DV_FillFromTable(&m_table, static_cast<DWORD>(-3), FALSE, 1);
  }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CAddrTable m_table;
  CAddrRecord* m_record = nullptr;  // owned by the test until the view's fill copies it
  CDetailViewAddrList m_list;
  // Tears down in reverse order of creation: the list window first, then the record, then the
  // host.
  void TearDown() override {
    m_list.DestroyWindow();
    delete m_record;
    m_host.DestroyWindow();
  }
};

// The layout is stored under a profile key chosen by the format flag, so a layout written in one
// format is never read back by the other.
TEST_P(AddressListTest, TheLayoutRoundTripsPerFormatAndAForeignLayoutGivesTheDefault) {
  const char* key = GetParam() ? "AddressHeadingPt" : "AddressHeadingT";
  const char* other = GetParam() ? "AddressHeadingT" : "AddressHeadingPt";
  CString defaults = m_list.BuildHeaderState();
  // The state starts with the column count in parentheses, then pairs of column id and width: six
  // pairs here, 0 180, 2 180, 7 110, 3 110, 5 29 and 4 29, before a second parenthesized group
  // begins.
  EXPECT_EQ(defaults.Left(39), "(6) 0 180 2 180 7 110 3 110 5 29 4 29 (");

  // Hide Company, show the web column, and save.
  ASSERT_TRUE(m_list.HideColumn(eAddrColCompany));
  m_list.ShowColumn(eAddrColWeb, 90);
  CString saved = m_list.BuildHeaderState();
  // Writing stores the state under this format's key only; the other format's key must stay empty.
  ASSERT_TRUE(m_list.WriteHeaderColumnInfo("Agendo"));
  EXPECT_EQ(TUIGetProfileString("Agendo", key, ""), saved);
  EXPECT_EQ(TUIGetProfileString("Agendo", other, ""), "");

  // A second view with no layout of its own must rebuild exactly the saved state from the profile.
  CDetailViewAddrList reread;
  ASSERT_TRUE(reread.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 700, 100), &m_host, 7102));
  ASSERT_TRUE(reread.Initialize(&m_table, nullptr));
  ASSERT_TRUE(reread.ReadHeaderColumnInfo("Agendo", FALSE));
  EXPECT_EQ(reread.BuildHeaderState(), saved);

  // The alternative default order.
  ASSERT_TRUE(reread.ApplyHeaderState("", TRUE));
  // With TRUE the default order moves column 2 from second place to the end; every other pair
  // keeps its width and relative order.
  EXPECT_EQ(reread.BuildHeaderState().Left(39), "(6) 0 180 7 110 3 110 5 29 4 29 2 180 (");

  // Layouts of another column set: an undefined column, or fewer columns than there are now.
  for (const char* damaged :
       {"(2) 0 180 99 50 (0)", "(2) 0 180 2 180 (1) 3 110", "(3) 0 180 2 180 0 99 (0)"}) {
    // Each damaged layout is accepted and replaced by the defaults: the first names column 99, the
    // second declares fewer columns than the view has, and the third repeats column 0.
    ASSERT_TRUE(reread.ApplyHeaderState(damaged, FALSE)) << damaged;
    EXPECT_EQ(reread.BuildHeaderState(), defaults) << damaged;
  }
  // A layout that declares zero columns is refused outright rather than replaced.
  EXPECT_FALSE(reread.ApplyHeaderState("(0) (3) 0 180", FALSE));
  reread.DestroyWindow();
}

// The default columns in a list narrower than they are: narrowed to fit it, each caption keeping its
// first letters; stored as the defaults. A width the user drags stays and is stored.
TEST_P(AddressListTest, DefaultColumnsFitANarrowListUntilTheUserDragsAWidth) {
  // The defaults are captured at the fixture's width so the narrowed list can be checked to store
  // the same string.
  const CString defaults = m_list.BuildHeaderState();
  m_list.MoveWindow(5, 5, 322, 200);
  CRect client;
  m_list.GetClientRect(&client);
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  CClientDC dc(header);
  CFont* old = dc.SelectObject(header->GetFont());
  int total = 0;
  // Walks the header in display order, mapping each position to its column definition through
  // SubItemFromIndex.
  for (int i = 0; i < header->GetItemCount(); ++i) {
    const CTuvoLVColumn* def = m_list.FindColumnDef(m_list.SubItemFromIndex(i));
    const int width = m_list.GetColumnWidth(i);
    total += width;
    // Only columns without a header image are measured: each must still fit its first three
    // caption letters, "...", and 8 pixels of margin.
    if (def->m_nHeaderImage < 0) {
      EXPECT_GE(width, dc.GetTextExtent(def->m_strCaption.Left(3) + "...").cx + 8) << def->m_strCaption;
    }
  }
  dc.SelectObject(old);
  EXPECT_LE(total, client.Width());
  // The first column's default is 180, so a smaller width shows the narrowing really happened.
  EXPECT_LT(m_list.GetColumnWidth(0), 180);
  EXPECT_FALSE(m_list.GetStyle() & WS_HSCROLL) << "the columns fit";
  EXPECT_EQ(m_list.BuildHeaderState(), defaults) << "the defaults are what is stored";

  // The user drags the first column's divider 30 pixels to the right.
  CRect item;
  // The header item rectangle is turned to screen coordinates because the headless mouse moves in
  // screen space.
  header->GetItemRect(0, &item);
  header->ClientToScreen(&item);
  const int width = m_list.GetColumnWidth(0);
  // Pressing one pixel inside the item's right edge grabs the divider; the drag goes 15 and then
  // 30 pixels right, with messages pumped after each step.
  skarn::Headless::moveMouse(item.right - 1, item.CenterPoint().y);
  skarn::testing::PumpMessages();
  skarn::Headless::mouseDown();
  skarn::testing::PumpMessages();
  skarn::Headless::moveMouse(item.right + 14, item.CenterPoint().y);
  skarn::testing::PumpMessages();
  skarn::Headless::moveMouse(item.right + 29, item.CenterPoint().y);
  skarn::Headless::mouseUp();
  skarn::testing::PumpMessages();
  EXPECT_EQ(m_list.GetColumnWidth(0), width + 30);
  // Narrowing the list again would refit default widths, but a dragged width must survive it.
  m_list.MoveWindow(5, 5, 300, 200);
  EXPECT_EQ(m_list.GetColumnWidth(0), width + 30) << "the user's width stays";
  CString stored;
  // With a starting width of 150, for example, the stored state must begin "(6) 0 180 ".
  stored.Format("(6) 0 %d ", width + 30);
  EXPECT_EQ(m_list.BuildHeaderState().Left(stored.GetLength()), stored);
}

TEST_P(AddressListTest, CellsShowTheRecordsFieldsAndAbbreviatedPhoneLabels) {
  // Item data holds the record pointer, so the cell texts are read from the same record the
  // fixture filled.
  CAddrRecord* r = reinterpret_cast<CAddrRecord*>(m_list.DV_GetItemData(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(m_list.GetCellText(r, eAddrColJobTitle), "Logistics Lead");
  EXPECT_EQ(m_list.GetCellText(r, eAddrColCompany), "Harbour Freight Ltd");
  EXPECT_EQ(m_list.GetCellText(r, eAddrColCategory), "Business, Personal, Golf");
  // With category 2 as the filter, the cell lists that category first and replaces the rest by ",
  // ..."; the filter is then reset to all.
  m_list.DV_SetCategory(2);
  EXPECT_EQ(m_list.GetCellText(r, eAddrColCategory), "Personal, ...");
  m_list.DV_SetCategory(-3);
  // Street, city and a five-character code: the empty state leaves five blanks before the code.
  EXPECT_EQ(m_list.GetCellText(r, eAddrColAddress1), "12 Quay Road, Springfield,     90210");

  // A phone whose label is two words ending in Fax gets two letters.
  int faxLabel = 3;
  // Label 3 is renamed to a two-word label ending in Fax, expected to abbreviate to "WF".
  m_table.SetPhoneLabelString(faxLabel, "Work Fax");
  CString phone;
  // The two formats keep phones differently: one assigns a label to slot 2, the other writes the
  // phone field eAddrPhoneFirst + label and passes 0 as the label.
  if (GetParam()) {
    r->SetPhoneLabelID(2, faxLabel);
    r->SetPhoneString(2, "555 0102");
    EXPECT_TRUE(m_list.FormatPhone(r, 2, faxLabel, phone));
    EXPECT_EQ(m_list.GetCellText(r, eAddrColPhone0 + faxLabel), "555 0102");
    // A phone column is found by its label, and no slot carries label 5, so that column is empty.
    EXPECT_EQ(m_list.GetCellText(r, eAddrColPhone0 + 5), "");  // no slot with that label
  } else {
    r->SetField(eAddrPhoneFirst + faxLabel, "555 0102");
    EXPECT_TRUE(m_list.FormatPhone(r, eAddrPhoneFirst + faxLabel, 0, phone));
    EXPECT_EQ(m_list.GetCellText(r, eAddrColPhone0 + faxLabel), "555 0102");
  }
  EXPECT_EQ(phone, "555 0102 (WF)");
  // Labels beginning with a letter beyond ASCII are abbreviated by their whole first letter, a
  // small one by its capital.
  const std::pair<const char*, const char*> labels[] = {{"\xC3\x89tage", "\xC3\x89"},
                                                        {"\xC3\xA9tage", "\xC3\x89"},
                                                        {"Bureau \xC3\xA9tage", "B"},
                                                        {"\xE6\x90\xBA\xE5\xB8\xAF", "\xE6\x90\xBA"},
                                                        {"Home Fax", "HF"},
                                                        {"\xC3\x96"
                                                         "ffice Mobile",
                                                         "\xC3\x96M"}};
  // Label 3 is renamed for each pair in turn, and the number must be followed by the expected
  // abbreviation in parentheses.
  for (const auto& [label, abbreviation] : labels) {
    m_table.SetPhoneLabelString(faxLabel, label);
    CString labelled;
    if (GetParam())
      EXPECT_TRUE(m_list.FormatPhone(r, 2, faxLabel, labelled));
    else
      EXPECT_TRUE(m_list.FormatPhone(r, eAddrPhoneFirst + faxLabel, 0, labelled));
    EXPECT_EQ(labelled.str(), std::string("555 0102 (") + abbreviation + ")") << label;
  }
  // The note title puts the first name before the last.
  EXPECT_EQ(CDetailViewAddrList::GetNoteTitle(r), "Ngozi Okafor");

  // Icon views: the text is cut to 29 bytes and never inside a character.
  r->SetField(eAddrLastName, "Ngozi-Okafor-Adebayo-Nwosu");
  r->SetField(eAddrFirstName, "\xC3\x89milie");  // "Émilie"
  // The icon text is the formatted name cut to at most 29 bytes.
  CString icon = m_list.GetIconText(r);
  EXPECT_LE(icon.GetLength(), 29);
  // A byte whose top two bits are both set starts a multi-byte UTF-8 sequence, so the text must
  // not end on one.
  EXPECT_NE(static_cast<unsigned char>(icon[icon.GetLength() - 1]) & 0xC0, 0xC0);
  CString full;
  FormatName(r, full);
  // The cut text must be a prefix of the full name that FormatName produces.
  EXPECT_EQ(full.Left(icon.GetLength()), icon);
  // Marking the record private with masking on replaces the icon text with "(Private)" and empties
  // the tooltip.
  r->SetField(eAddrPrivate, 1);
  m_list.DV_SetMaskPrivate(TRUE);
  EXPECT_EQ(m_list.GetIconText(r), "(Private)");
  EXPECT_EQ(m_list.GetTipText(r), "");
}

// The tooltip of the icon views, cut to the caller's buffer, never ends in a line feed.
TEST_P(AddressListTest, TheTooltipCutToItsBufferEndsWithoutALineFeed) {
  CAddrRecord* r = reinterpret_cast<CAddrRecord*>(m_list.DV_GetItemData(0));
  ASSERT_NE(r, nullptr);
  r->SetField(eAddrFirstName, "\xC3\x89milie");
  r->SetField(eAddrMiddleName, "");
  r->SetField(eAddrLastName, "Okafor");
  // The tooltip is only supplied in an icon view, so the list is switched to large icons first.
  ASSERT_TRUE(m_list.SetViewMode(CTuvoUIListViewCtrl::kLargeIcons));
  // The tip's first line is the name; a buffer that holds it and its line feed gets the name alone.
  const std::string full = m_list.GetTipText(r).str();
  ASSERT_NE(full.find('\n'), std::string::npos) << full;
  const std::string name = full.substr(0, full.find('\n'));
  ASSERT_NE(name.find("\xC3\x89milie"), std::string::npos) << name;
  // The buffer is zeroed so that whatever the handler writes is read back as a terminated string.
  char text[64] = {};
  NMLVGETINFOTIP tip{};
  tip.hdr.hwndFrom = m_list.GetSafeHwnd();
  tip.hdr.idFrom = static_cast<UINT_PTR>(m_list.GetDlgCtrlID());
  tip.hdr.code = LVN_GETINFOTIP;
  tip.pszText = text;
  // Two more than the name's length leaves room for the name, its line feed and the terminator,
  // yet the result must stop before the line feed.
  tip.cchTextMax = static_cast<int>(name.size()) + 2;  // room for the name and its line feed
  tip.iItem = 0;
  // The notification is sent to the host window, and the test expects the list's buffer to be
  // filled through it.
  m_host.SendMessage(WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
  EXPECT_EQ(std::string(text), name);
}

TEST_P(AddressListTest, EnterAsksTheOwnerToEditAndTheListLeavesAPicture) {
  m_list.SetFocus();
  m_list.DV_SelectItem(0, TRUE);
  // Messages from focusing and selecting are dropped, so only what Enter causes is counted.
  m_host.m_sent.clear();
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  // Enter must produce exactly one message to the host, the request to edit the selection.
  ASSERT_EQ(m_host.m_sent.size(), 1u);
  EXPECT_EQ(m_host.m_sent[0].message, WM_MODULE_EDIT_SELECTION);
  m_list.ShowColumn(eAddrColAddress1, 220);
  std::string name = GetParam() ? "sharekit-address-list-earlier.png" : "sharekit-address-list.png";
  ASSERT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, (testOutput() / name).string()));
}

// The names Later and Earlier label the false and true values of the format flag in test names.
INSTANTIATE_TEST_SUITE_P(Formats, AddressListTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Earlier" : "Later"; });

// Each case inserts one record at index 0, reads its card description and empties the view again,
// so index 0 is always the record under test.
TEST(AddressCard, TheDescriptionFollowsTheRecord) {
  skarn::Clock::setVirtual(1781524800000);
  CWinApp app{"Skarn Desktop"};
  CHostWnd host;
  ASSERT_TRUE(host.CreateHost(700, 400));
  CAddrTable table;
  table.GetCategoryManager()->Add("Suppliers");
  CDetailViewAddrCard cards;
  ASSERT_TRUE(cards.Create(WS_VISIBLE | WS_BORDER, CRect(5, 5, 695, 360), &host, 7201));
  ASSERT_TRUE(cards.Initialize(&table));
  struct Case {
    const char* what;
    const char* last;
    const char* first;
    const char* company;
    const char* phone;  // mobile
    const char* title;
    const char* body;
  };
  // Each case gives the record's last name, first name, company and mobile phone, and the card
  // title and body expected from them.
  const Case cases[] = {
      {"company only", "", "", "Zenith Corp", "", "Zenith Corp", ""},
      {"name and company, no phones or address", "Lee", "Ann", "Zenith Corp", "", "Ann Lee",
       "Zenith Corp\n<L>\n<L>\n"},
      {"a two-line phone", "Lee", "Ann", "", "555 0101\r\next 7", "Ann Lee", "\t555 0101\n\text 7\n<L>\n"},
  };
  // Record ids start at 301 and increase by one for each case so that no two records share an id.
  DWORD id = 301;
  for (const Case& c : cases) {
    auto* r = new CAddrRecord(&table, 1);
    table.AppendRecord(r, id++, 1, TABULA_NO_PLACEMENT);
    r->SetField(eAddrLastName, c.last);
    r->SetField(eAddrFirstName, c.first);
    r->SetField(eAddrCompany, c.company);
    const int mobile = 2;
    table.SetPhoneLabelString(mobile, "Mobile");
    r->SetField(eAddrPhoneFirst + mobile, c.phone);
    // Inserting at index 0 into the emptied view must return 0; DV_DeleteAll at the end of the
    // loop keeps this true for the next case.
    ASSERT_EQ(cards.DV_InsertRecord(0, r, FALSE), 0);
    CCardDesc desc;
    cards.GetCardDescription(0, desc);
    EXPECT_EQ(desc.m_strTitle, c.title) << c.what;
    // A phone line starts with the table's label of its field.
    CString body =
        *c.phone ? table.GetPhoneLabelStringFromFieldID(eAddrPhoneFirst + mobile) + c.body : CString(c.body);
    EXPECT_EQ(desc.m_strBody, body) << c.what;
    cards.DV_DeleteAll();
  }

  // A private card while masking is on tells nothing else.
  auto* r = new CAddrRecord(&table, 1);
  table.AppendRecord(r, 400, 1, TABULA_NO_PLACEMENT);
  r->SetField(eAddrLastName, "Secret");
  r->SetField(eAddrPrivate, 1);
  cards.DV_InsertRecord(0, r, FALSE);
  cards.DV_SetMaskPrivate(TRUE);
  CCardDesc masked;
  cards.GetCardDescription(0, masked);
  // A masked card reports itself masked and shows no title.
  EXPECT_TRUE(masked.m_bMasked);
  EXPECT_EQ(masked.m_strTitle, "");

  // Right clicks on and off a card and Enter become commands for the parent.
  cards.DV_SetMaskPrivate(FALSE);
  pump();
  host.m_sent.clear();
  // The card's centre and a point 200 pixels right of and 100 below its corner give a click on the
  // card and one off it.
  CRect card = cards.GetCardRect(0);
  CPoint on = screenPoint(cards, card.CenterPoint()),
         off = screenPoint(cards, CPoint(card.right + 200, card.bottom + 100));
  skarn::Headless::click(on.x, on.y, skarn::Headless::Right);
  pump();
  skarn::Clock::advance(1000);
  skarn::Headless::click(off.x, off.y, skarn::Headless::Right);
  pump();
  cards.SetFocus();
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  // The commands are checked for presence only, not for order or count.
  std::vector<WPARAM> commands = host.commandsSent();
  std::vector<WPARAM> expected{ID_ADDR_CARD_RIGHT_CLICK, ID_ADDR_CARD_RIGHT_CLICK_OUTSIDE,
                               ID_ADDR_CARD_RETURN};
  for (WPARAM c : expected) EXPECT_NE(std::find(commands.begin(), commands.end(), c), commands.end()) << c;

  // The category command takes its combo only from a component view: the plain host is none.
  cards.DV_SelectItem(0, TRUE);
  host.m_sent.clear();
  // Command 2304 is the first category command; with the plain host there is no category combo, so
  // nothing is sent and the record gains no category.
  cards.OnCategoryChange(2304);
  pump();
  EXPECT_EQ(host.commandsSent(), std::vector<WPARAM>{});
  EXPECT_EQ(r->GetCatIDCount(), 0);

  ASSERT_TRUE(
      skarn::Headless::renderToPng(host.m_hWnd, (testOutput() / "sharekit-address-cards.png").string()));
  cards.DestroyWindow();
  host.DestroyWindow();
  skarn::Clock::useRealTime();
}

}  // namespace
