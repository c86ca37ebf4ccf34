// A handheld synchronisation through the synchronisation manager, with the modules showing the
// tables it works on: what the user entered reaches the handheld, and after the desktop's reload
// the module shows what the handheld changed.
#include <gtest/gtest.h>

#include "addressmemo/AddressResource.h"
#include "addressmemo/JotterResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "addressmemo/tests/ModuleTestSupport.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "sharekit/CDetailViewAddrCard.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "testing/MessagePump.h"

namespace {

using namespace modules_test;
namespace fs = std::filesystem;

// Creator given to the emulated MemoDB below.
constexpr uint32_t kMemoCreator = 0x6D656D6F;  // 'memo'

class ModuleSyncTest : public ModuleHostTest {
 protected:
  // The user Ann together with the Core/Path setting gives the Data/Ann folder that the tests read
  // address.dat from after a synchronisation.
  void SetUp() override {
    SetUpHost();
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Data"));
  }

  // One folder shared by every EmulatedHandheld in a test and by SyncMgr's --handheld option, so
  // each reopening sees the state the last synchronisation left.
  fs::path HandheldFolder() const { return skarn::testing::TestHome::current()->dataRoot() / "handheld"; }

  // SyncMgr for Ann with that conduit: its exit code; its output goes to the failure message.
  int Synchronise(const char* conduit) {
    // The handheld path is single-quoted so spaces in it stay one argument.
    const addressbook_test::SyncMgrRun run = addressbook_test::RunSyncMgr(
        "--handheld '" + HandheldFolder().string() + "' --conduit " + conduit + " --user Ann");
    m_output = run.output;
    // A run that did not exit normally, such as one killed by a signal, is reported as -1.
    return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  }

  // Reads the memo list box items in display order, each into a 256-byte buffer.
  std::vector<std::string> MemoTitles(const HostComponent& memo) const {
    HWND list = Control(memo, IDC_MEMO_LIST);
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }

  // Output of the last SyncMgr run, appended to failure messages.
  std::string m_output;
};

TEST_F(ModuleSyncTest, TheMemoPadShowsTheHandheldsMemosAfterASynchronisation) {
  {
    skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
    auto* db = handheld.create("MemoDB", kMemoCreator, 0);
    ASSERT_NE(db, nullptr);
    // The text is given an explicit trailing NUL; the desktop list later titles it Milk, its first
    // line.
    db->add({0, 0x40, 0, std::string("Milk\nand bread") + '\0'});
    ASSERT_TRUE(handheld.saveAll());
  }
  HostComponent* memo = LoadAndShow("Jotter.dll", DESKTOP_CREATOR_MEMO, "memo.dat");
  ASSERT_NE(memo, nullptr);
  Click(*memo, IDC_MEMO_NEW);
  Click(*memo, IDC_MEMO_TEXT);
  skarn::Headless::typeText("Garden\nplant the tulips");
  PumpMessages();
  Click(*memo, IDC_MEMO_SAVE);
  ASSERT_TRUE(Save(*memo));

  ASSERT_EQ(Synchronise("NoteCond.dll"), 0) << m_output;
  ASSERT_TRUE(Reload(*memo));
  auto titles = MemoTitles(*memo);
  // Sorted because the test does not fix the order of handheld and desktop memos after a
  // synchronisation.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Garden", "Milk"})) << m_output;

  skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
  auto* db = handheld.database("MemoDB");
  ASSERT_NE(db, nullptr);
  // Two handheld records: Garden, entered on the desktop, reached the handheld.
  ASSERT_EQ(db->records.size(), 2u);
}

TEST_F(ModuleSyncTest, TheAddressBookShowsAHandheldDeleteAfterASynchronisation) {
  HostComponent* address = LoadAndShow("Address.dll", DESKTOP_CREATOR_ADDRESS, "address.dat");
  ASSERT_NE(address, nullptr);
  for (const char* last : {"Okafor", "Moreau"}) {
    Click(*address, IDC_ADDR_NEW);
    TypeInto(*address, IDC_ADDR_LAST_NAME, last);
    Click(*address, IDC_ADDR_SAVE);
  }
  ASSERT_TRUE(Save(*address));
  ASSERT_EQ(Synchronise("ContactCond.dll"), 0) << m_output;
  ASSERT_TRUE(Reload(*address));
  HWND list = Control(*address, IDC_ADDR_LIST);
  // Both contacts survived the first round trip.
  ASSERT_EQ(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);

  // On the handheld, Okafor is deleted.
  DWORD okafor = 0;
  {
    CAddrTable table;
    ASSERT_EQ(OpenTable(&table, (driveC / "Data" / "Ann" / "address.dat").c_str()), 0);
    CAddrRecord r(&table);
    CDbIterator it(&table);
    // FindFirst and FindNext return 0 while a record is found; if no Okafor is found, okafor stays
    // 0 and the find below is expected to fail.
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString last;
      r.GetField(eAddrLastName, last);
      if (last == "Okafor") okafor = r.GetRecordID();
    }
  }
  {
    skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
    auto* db = handheld.database("AddressDB");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->records.size(), 2u);
    auto* record = db->find(okafor);
    ASSERT_NE(record, nullptr) << "the desktop record took the handheld's id";
    // The two attribute bits set here are how this test marks Okafor deleted on the handheld.
    record->attributes |= 0x80 | 0x40;
    ASSERT_TRUE(handheld.saveAll());
  }
  ASSERT_EQ(Synchronise("ContactCond.dll"), 0) << m_output;
  ASSERT_TRUE(Reload(*address));
  // The list handle taken before is still used after the reload; only Moreau remains and is the
  // shown contact.
  ASSERT_EQ(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1) << m_output;
  EXPECT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Moreau");
}

// A contact whose handheld numbers use a label twice (Work, Work, Home, Home, Pager) shows each
// number under its handheld label on the Address Book's card, and a change typed into the Address
// Book sends it back with the same labels in the same slots.
TEST_F(ModuleSyncTest, AHandheldLabelUsedTwiceSurvivesAnEditInTheAddressBook) {
  // Each pair is a number and its 4-bit handheld label; the expected card text below pairs 0 with
  // Work, 1 with Home and 6 with Pager.
  const std::vector<std::pair<std::string, int>> phones = {
      {"555 0101", 0}, {"555 0102", 0}, {"555 0103", 1}, {"555 0104", 1}, {"555 0105", 6}};
  // The handheld's classic address record: phone options, present mask, company offset, texts.
  auto record = [](const std::vector<std::pair<std::string, int>>& numbers) {
    // Label n goes into bits 4n..4n+3 of options; mask bit 0 marks the last name present and bit
    // 3+n phone slot n; for these five numbers options is 0x00061100 and mask 0xF9.
    uint32_t options = 0, mask = 1;
    for (size_t slot = 0; slot < numbers.size(); ++slot) {
      options |= uint32_t(numbers[slot].second) << (4 * slot);
      mask |= 1u << (3 + slot);
    }
    std::string data;
    for (uint32_t word : {options, mask})
      for (int shift = 24; shift >= 0; shift -= 8) data += char((word >> shift) & 0xFF);
    data += std::string(1, '\0') + "Okafor" + '\0';
    for (const auto& number : numbers) data += number.first + '\0';
    return data;
  };
  auto phonesOf = [](const std::string& data) {
    auto u32 = [&data](size_t at) {
      return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
             uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
    };
    const uint32_t options = u32(0), mask = u32(4);
    std::vector<std::pair<std::string, int>> out;
    // Text starts at byte 9, after the two words and the offset byte; each set mask bit from 0 to
    // 7 takes one NUL-terminated string, but only bits 3 and up are returned, with their labels.
    size_t at = 9;
    for (int bit = 0; bit < 8; ++bit) {
      if (!((mask >> bit) & 1)) continue;
      const std::string text = data.c_str() + at;
      at += text.size() + 1;
      if (bit >= 3) out.emplace_back(text, int((options >> (4 * (bit - 3))) & 0xF));
    }
    return out;
  };
  {
    skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
    // Created before the module is loaded so the first synchronisation brings this contact to the
    // desktop.
    auto* db = handheld.create("AddressDB", 0x61646472, 0);
    ASSERT_NE(db, nullptr);
    db->add({0, 0x40, 0, record(phones)});
    ASSERT_TRUE(handheld.saveAll());
  }
  HostComponent* address = LoadAndShow("Address.dll", DESKTOP_CREATOR_ADDRESS, "address.dat");
  ASSERT_NE(address, nullptr);
  ASSERT_EQ(Synchronise("ContactCond.dll"), 0) << m_output;
  ASSERT_TRUE(Reload(*address));

  Click(*address, IDC_ADDR_TOGGLE);
  // FromHandlePermanent gives null for a window with no permanent MFC object, and dynamic_cast
  // gives null for any other class, so either case fails the assert.
  auto* cards =
      dynamic_cast<CDetailViewAddrCard*>(CWnd::FromHandlePermanent(Control(*address, IDC_ADDR_CARDS)));
  ASSERT_NE(cards, nullptr);
  CCardDesc card;
  cards->GetCardDescription(0, card);
  // Each phone line on the card is the label, a tab and the number, in the handheld's slot order.
  EXPECT_NE(std::string(card.m_strBody.GetString())
                .find("Work\t555 0101\nWork\t555 0102\nHome\t555 0103\nHome\t555 0104\nPager\t555 0105\n"),
            std::string::npos)
      << card.m_strBody.GetString();
  // Toggles back from the card view to the editable fields.
  Click(*address, IDC_ADDR_TOGGLE);

  ASSERT_EQ(TextOf(*address, IDC_ADDR_LAST_NAME), "Okafor");
  TypeInto(*address, IDC_ADDR_FIRST_NAME, "Ada");
  Click(*address, IDC_ADDR_SAVE);
  ASSERT_TRUE(Save(*address));
  ASSERT_EQ(Synchronise("ContactCond.dll"), 0) << m_output;

  skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
  auto* db = handheld.database("AddressDB");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->records.size(), 1u);
  const std::string& data = db->records.front().data;
  // Byte 9 plus 7 ("Okafor" and its NUL) is where the string after the last name starts, which is
  // the first name once it is present.
  EXPECT_EQ(std::string(data.c_str() + 9 + 7), "Ada") << "the change reached the handheld";
  // phonesOf skips the added first name because its mask bit is below 3, so the labels and slots
  // must match the originals exactly.
  EXPECT_EQ(phonesOf(data), phones);
}

}  // namespace
