/*
 * Checks CMenuItemLocater, which tags menu entries with locator numbers and later finds an entry's
 * current position by its tag rather than by a fixed index. The fixture builds a main menu of
 * File, Plain and Tools and tags the top-level entries and three Tools items. The tests look up
 * popups and items both before and after the menu changes.
 */
#include "sharekit/CMenuItemLocater.h"

#include <gtest/gtest.h>

#include "platform/mfc/CMenu.h"

namespace {

constexpr DWORD kFilePopup = 0x100;
constexpr DWORD kToolsPopup = 0x200;
constexpr DWORD kPlainItem = 0x300;
constexpr DWORD kSyncItem = 0x201;
constexpr DWORD kOptionsItem = 0x202;

// A main menu: File (popup), a plain item, Tools (popup: Sync, separator, Options, Options copy).
class MenuItemLocaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tools.CreatePopupMenu());
    tools.AppendMenu(MF_STRING, 10, "&Sync");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, 11, "&Options");
    tools.AppendMenu(MF_STRING, 12, "Options &again");
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_STRING, 1, "E&xit");
    ASSERT_TRUE(main.CreateMenu());
    // Detach hands each popup's handle to the main menu, which owns it from then on.
    main.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    main.AppendMenu(MF_STRING, 2, "&Plain");
    main.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(tools.Detach()), "&Tools");

    ASSERT_TRUE(locater.SetMenuLocator(main, 0, kFilePopup));
    ASSERT_TRUE(locater.SetMenuLocator(main, 1, kPlainItem));
    ASSERT_TRUE(locater.SetMenuLocator(main, 2, kToolsPopup));
    HMENU toolsMenu = GetSubMenu(main, 2);
    ASSERT_TRUE(locater.SetMenuLocator(toolsMenu, 0, kSyncItem));
    ASSERT_TRUE(locater.SetMenuLocator(toolsMenu, 2, kOptionsItem));
    // Two Tools items get the same locator, to show which one a lookup returns.
    ASSERT_TRUE(locater.SetMenuLocator(toolsMenu, 3, kOptionsItem));
  }

  CMenu main, file, tools;
  CMenuItemLocater locater;
};

TEST_F(MenuItemLocaterTest, FindsPopupsAndItemsWhereverTheyStand) {
  UINT position = 99;
  EXPECT_TRUE(locater.GetMenuPosition(main, kToolsPopup, &position));
  EXPECT_EQ(position, 2u);
  EXPECT_TRUE(locater.GetMenuPosition(main, kFilePopup, &position));
  EXPECT_EQ(position, 0u);

  EXPECT_TRUE(locater.GetMenuItemPosition(main, kToolsPopup, kSyncItem, &position));
  EXPECT_EQ(position, 0u);
  // Two items carry the same locator: the first one counts.
  EXPECT_TRUE(locater.GetMenuItemPosition(main, kToolsPopup, kOptionsItem, &position));
  EXPECT_EQ(position, 2u);

  // The same popup found after a new entry moved it.
  InsertMenu(main, 0, MF_BYPOSITION | MF_STRING, 3, "&New");
  // The insert at the front pushed Tools from position 2 to 3. Its items keep their positions
  // inside it, and the tags still find both.
  EXPECT_TRUE(locater.GetMenuItemPosition(main, kToolsPopup, kSyncItem, &position));
  EXPECT_EQ(position, 0u);
  EXPECT_TRUE(locater.GetMenuPosition(main, kToolsPopup, &position));
  EXPECT_EQ(position, 3u);
}

TEST_F(MenuItemLocaterTest, MissingEntriesAreNotFound) {
  UINT position = 99;
  EXPECT_FALSE(locater.GetMenuPosition(main, 0x999, &position));
  // An item locator that belongs to another popup.
  EXPECT_FALSE(locater.GetMenuItemPosition(main, kFilePopup, kSyncItem, &position));
  // A popup locator that belongs to a plain item (no submenu).
  EXPECT_FALSE(locater.GetMenuItemPosition(main, kPlainItem, kSyncItem, &position));
  // Failed lookups leave the position untouched.
  EXPECT_EQ(position, 99u);
  // The main menu has no position 7, so no tag is set.
  EXPECT_FALSE(locater.SetMenuLocator(main, 7, kSyncItem));
}

TEST(MenuItemLocater, EmptyMenuLeavesThePositionAlone) {
  CMenu empty;
  ASSERT_TRUE(empty.CreatePopupMenu());
  CMenuItemLocater locater;
  UINT position = 42;
  EXPECT_FALSE(locater.GetMenuPosition(empty, 0, &position));
  EXPECT_EQ(position, 42u);
  // An empty menu has no positions to set up, so zero comes back.
  EXPECT_EQ(locater.InitializeMenuPositions(empty), 0);
}

}  // namespace
