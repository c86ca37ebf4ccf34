// The New User dialog of a first start and the start-up choice without a user list.
#include <gtest/gtest.h>

#include "deskapp/CDesktopUsers.h"
#include "deskapp/CNewUserDlg.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"

namespace {

// Sends each character as a WM_CHAR to the name edit, so the edit applies its own length limit
// just as it would to typed keys.
void Type(HWND dialog, const std::string& text) {
  HWND edit = ::GetDlgItem(dialog, IDC_NEW_USER_NAME);
  for (char ch : text) ::SendMessage(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
}

std::string EditText(HWND dialog) {
  // The zero fill keeps the result a terminated string, and 64 bytes leave ample room for a
  // 20-character name.
  char text[64] = {};
  ::GetDlgItemText(dialog, IDC_NEW_USER_NAME, text, sizeof text);
  return text;
}

bool StoreHas(const char* name) {
  DWORD id = 0;
  // Only the return code counts: zero means the name was found, and the id it writes is never
  // looked at.
  return UserStoreFindUser(name, &id) == 0;
}

class NewUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\"));
    // Drops the message boxes recorded by earlier tests, so each later takeMessageBoxes call sees
    // only this test's own.
    skarn::DialogScript::takeMessageBoxes();  // those of earlier tests
  }
  // Clears any scripted dialogs that never appeared, so they cannot answer a dialog of the next
  // test.
  void TearDown() override { skarn::DialogScript::clear(); }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  // Declared after m_components and m_options, which it takes by reference; members are built in
  // declaration order, so both exist first.
  CDesktopUsers m_users{m_components, m_options};
};

TEST_F(NewUserTest, TheNameIsLimitedTo20CharactersAndAddedToTheStore) {
  std::string shown;
  DWORD openDialogs = 0;
  skarn::DialogScript::expect({"New User",
                               [&](HWND dialog) {
                                 // 21 characters against the 20-character limit: the last "u" is
                                 // refused, leaving "Abcdefghijklmnopqrst".
                                 Type(dialog, "Abcdefghijklmnopqrstu");  // 21 characters
                                 shown = EditText(dialog);
                                 // Read while the dialog is still open; the zero checked after the
                                 // block shows the count drops again once the dialog is gone.
                                 openDialogs = CUserMgmtDlg::m_dwRefCount;
                               },
                               IDOK});
  {
    // Scoped so the dialog is destroyed before the count and the store are checked.
    CNewUserDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.m_strName, "Abcdefghijklmnopqrst");
  }
  EXPECT_EQ(shown, "Abcdefghijklmnopqrst");
  EXPECT_EQ(openDialogs, 1u) << "the dialog counts as an open user dialog";
  EXPECT_EQ(CUserMgmtDlg::m_dwRefCount, 0u);
  EXPECT_TRUE(StoreHas("Abcdefghijklmnopqrst"));
}

TEST_F(NewUserTest, ARefusedNameIsShownAndTheDialogStaysAnExistingNameIsTaken) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  // The three steps run in order: the blank name is refused with a message box, then the dialog
  // opens again, its field is cleared, and "ANN" is typed.
  skarn::DialogScript::expect({"New User", [](HWND dialog) { Type(dialog, "   "); }, IDOK});
  skarn::DialogScript::expect({"This name cannot be used", {}, IDOK});
  skarn::DialogScript::expect({"New User",
                               [](HWND dialog) {
                                 ::SetDlgItemText(dialog, IDC_NEW_USER_NAME, "");
                                 // "ANN" differs from the stored "Ann" only in case, yet the
                                 // dialog still takes it.
                                 Type(dialog, "ANN");
                               },
                               IDOK});
  CNewUserDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(dialog.m_strName, "ANN");
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // The refusal is the only message box recorded, and its caption is "New User".
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "New User");
}

TEST_F(NewUserTest, WithoutAUserListTheStartAsksForTheFirstUser) {
  CUser* chosen = nullptr;
  // Cancelled: the start fails.
  EXPECT_FALSE(m_users.ChooseUserAtStart(&chosen, [](CString*) { return FALSE; }));
  EXPECT_FALSE(m_users.ChooseUserAtStart(&chosen));
  // Named: the list is read again and the new user is the one to open.
  auto addBo = [](CString* name) {
    *name = "Bo";
    // The prompt both names the user and adds it to the store, so the list read again afterwards
    // holds Bo.
    return UserStoreAddUser("Bo", 0) == 0;
  };
  ASSERT_TRUE(m_users.ChooseUserAtStart(&chosen, addBo));
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->GetName(), "Bo");
  // Choosing only hands back the user; it does not make that user current.
  EXPECT_EQ(m_users.GetCurrentUser(), nullptr);
  // With a user list the prompt is not used.
  ASSERT_TRUE(m_users.ChooseUserAtStart(&chosen, [](CString*) -> BOOL {
    // With Bo now stored, the prompt must not run, and chosen comes back null.
    ADD_FAILURE() << "asked with a user list";
    return FALSE;
  }));
  EXPECT_EQ(chosen, nullptr);
}

}  // namespace
