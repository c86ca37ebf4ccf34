#include <gtest/gtest.h>

#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

using skarn::sharekit::moduleState;

TEST(ShareKitModule, LoadsItsLanguageLibraryWhenItEntersTheProcess) {
  const auto& s = moduleState();
  EXPECT_EQ(s.attachCount, 1);
  ASSERT_NE(s.moduleInstance, nullptr);
  ASSERT_NE(s.resourceInstance, nullptr);
  EXPECT_NE(s.resourceInstance, s.moduleInstance);
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(s.resourceInstance, path, sizeof path), 0u);
  EXPECT_TRUE(CString(path).Right(16).CompareNoCase("SHAREKITLANG.DLL") == 0) << path;
  EXPECT_EQ(s.languageCode, langEnglish);
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "(No Name)");
  EXPECT_STREQ(skarn::sharekit::loadString(99999), "");
}

TEST(ShareKitModule, LaterAttachesOnlyCountAndTheLastDetachFreesTheLanguageLibrary) {
  const auto& s = moduleState();
  const HINSTANCE language = s.resourceInstance;
  skarn::sharekit::processAttach();
  EXPECT_EQ(s.attachCount, 2);
  EXPECT_EQ(s.resourceInstance, language);
  skarn::sharekit::processDetach();
  skarn::sharekit::processDetach();
  EXPECT_EQ(s.attachCount, 0);
  EXPECT_EQ(s.resourceInstance, s.moduleInstance);
  // Without the language library the library's own strings still serve.
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_VERSION_TRANSLATION), "\\VarFileInfo\\Translation");
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "");
  skarn::sharekit::processAttach();
  EXPECT_EQ(s.attachCount, 1);
  EXPECT_NE(s.resourceInstance, s.moduleInstance);
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "(No Name)");
}
