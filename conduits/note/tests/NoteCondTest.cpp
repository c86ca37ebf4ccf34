/*
 * Loads NoteCond.so and checks its name query. It also checks the one-byte info kind 4 answer for
 * each of its two creators after Ann's desktop data format is set to "2", and that CfgConduit's
 * dialog names the memo conduit.
 */
#include <gtest/gtest.h>

#include "conduits/common/ConduitExports.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/ModuleTable.h"
#include "platform/mfc/MFC.h"

namespace {

TEST(NoteCond, NameAndDataFormatMatch) {
  HMODULE module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/NoteCond.so").c_str());
  ASSERT_TRUE(module);
  auto name = reinterpret_cast<int (*)(char*, int)>(GetProcAddress(module, "GetConduitName"));
  auto info = reinterpret_cast<int (*)(int, const ConduitInfoRequest*, void*, DWORD*)>(
      GetProcAddress(module, "GetConduitInfo"));
  ASSERT_TRUE(name && info);
  char buffer[80] = {};
  EXPECT_EQ(0, name(buffer, sizeof buffer));
  EXPECT_STREQ("Memo Pad", buffer);

  // Ann must be in the user store so that her id can go into each request beside her name.
  ASSERT_EQ(0, UserStoreAddUser("Ann", 0));
  DWORD id = 0;
  ASSERT_EQ(0, UserStoreFindUser("Ann", &id));
  ASSERT_EQ(0, SetDesktopDataFormat("Ann", "2"));
  struct Case {
    DWORD creator;
    BYTE answer;
  };
  // With format "2", creator KMem answers 0 and memo answers 1. out starts at 9, so a byte left
  // unwritten would show.
  for (const Case& c : {Case{MakeCreator('K', 'M', 'e', 'm'), 0}, Case{MakeCreator('m', 'e', 'm', 'o'), 1}}) {
    ConduitInfoRequest request{1, 80, c.creator, id, "Ann"};
    BYTE out = 9;
    DWORD size = 1;
    EXPECT_EQ(0, info(4, &request, &out, &size));
    EXPECT_EQ(c.answer, out);
  }
  DWORD size = 4;
  BYTE out[4];
  // Kind 4 writes one byte, so a size of 4 is refused.
  EXPECT_EQ(kWrongOutputSize, info(4, nullptr, out, &size));
  FreeLibrary(module);
}

TEST(NoteCond, SettingsDialogComesFromTheMemoLanguageLibrary) {
  HMODULE module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/NoteCond.so").c_str());
  ASSERT_TRUE(module);
  auto cfg = reinterpret_cast<int (*)(int, ConduitCfgRequest*, DWORD*)>(GetProcAddress(module, "CfgConduit"));
  ASSERT_TRUE(cfg);
  ConduitCfgRequest request{};
  request.version = 1;
  request.currentType = 3;
  DWORD size = sizeof request;
  std::string prompt;
  int shown = -1;
  // Type 3 opens on radio 1, and clicking 407 then 411 stores type 6 with check box 1, just as for
  // the address conduit.
  skarn::DialogScript::expect({"Change Quindle Action", [&](HWND h) {
                                 char text[256] = {};
                                 ::GetDlgItemText(h, 403, text, sizeof text);
                                 prompt = text;
                                 for (int i = 0; i < 4; ++i)
                                   if (::IsDlgButtonChecked(h, 404 + i) == BST_CHECKED) shown = i;
                                 ::SendMessage(::GetDlgItem(h, 407), BM_CLICK, 0, 0);
                                 ::SendMessage(::GetDlgItem(h, 411), BM_CLICK, 0, 0);
                               }});
  EXPECT_EQ(0, cfg(0, &request, &size));
  EXPECT_EQ(1, shown);
  EXPECT_NE(std::string::npos, prompt.find("Memo Pad")) << prompt;
  EXPECT_EQ(6u, request.chosenType);
  EXPECT_EQ(1u, request.checkBox);
  FreeLibrary(module);
}

}  // namespace
