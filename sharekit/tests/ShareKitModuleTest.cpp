/*
 * Tests the library's attach and detach. The first attach loads SHAREKITLANG.DLL as the resource
 * instance, and strings come from it. Later attaches only count, and the last detach frees it and
 * falls back to the module's own resources. Detaching also takes the library out of MFC's resource
 * chain. All tests share one state, and the later ones attach again at the end so the next one
 * finds the library loaded.
 */
#include <gtest/gtest.h>

#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

using skarn::sharekit::library;

TEST(ShareKitModule, LoadsItsLanguageLibraryWhenItEntersTheProcess) {
  const auto& s = library().state();
  EXPECT_EQ(s.attachCount, 1);
  ASSERT_NE(s.moduleInstance, nullptr);
  ASSERT_NE(s.resourceInstance, nullptr);
  EXPECT_NE(s.resourceInstance, s.moduleInstance);
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(s.resourceInstance, path, sizeof path), 0u);
  // Only the last 16 characters of the path are compared, in any case.
  EXPECT_TRUE(CString(path).Right(16).CompareNoCase("SHAREKITLANG.DLL") == 0) << path;
  EXPECT_EQ(s.languageCode, langEnglish);
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "(No Name)");
  // An unknown string id gives an empty string.
  EXPECT_STREQ(skarn::sharekit::loadString(99999), "");
}

TEST(ShareKitModule, LaterAttachesOnlyCountAndTheLastDetachFreesTheLanguageLibrary) {
  const auto& s = library().state();
  const HINSTANCE language = s.resourceInstance;
  skarn::sharekit::library().attach();
  EXPECT_EQ(s.attachCount, 2);
  EXPECT_EQ(s.resourceInstance, language);
  skarn::sharekit::library().detach();
  skarn::sharekit::library().detach();
  EXPECT_EQ(s.attachCount, 0);
  EXPECT_EQ(s.resourceInstance, s.moduleInstance);
  // Without the language library the library's own strings still serve.
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_VERSION_TRANSLATION), "\\VarFileInfo\\Translation");
  // IDS_NO_NAME exists only in the language library, so it is empty once that library is freed.
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "");
  skarn::sharekit::library().attach();
  EXPECT_EQ(s.attachCount, 1);
  EXPECT_NE(s.resourceInstance, s.moduleInstance);
  EXPECT_STREQ(skarn::sharekit::loadString(IDS_NO_NAME), "(No Name)");
}

TEST(ShareKitModule, ItsStringsAreFoundThroughTheResourceChain) {
  const auto& s = library().state();
  CString text;
  EXPECT_TRUE(AfxLoadString(IDS_NO_NAME, text));
  EXPECT_STREQ(text, "(No Name)");
  EXPECT_EQ(AfxFindStringResourceHandle(IDS_NO_NAME), s.resourceInstance);
  EXPECT_TRUE(s.extensionModule.bInitialized);

  // A program may put the library into its chain once more; leaving the process takes every entry.
  InitTuvoShareDLL();
  EXPECT_TRUE(AfxLoadString(IDS_VERSION_TRANSLATION, text));
  EXPECT_STREQ(text, "\\VarFileInfo\\Translation");
  skarn::sharekit::library().detach();
  EXPECT_FALSE(s.extensionModule.bInitialized);
  EXPECT_FALSE(AfxLoadString(IDS_NO_NAME, text));
  EXPECT_EQ(AfxFindStringResourceHandle(IDS_NO_NAME), nullptr);

  EXPECT_TRUE(skarn::sharekit::library().attach());
  EXPECT_TRUE(AfxLoadString(IDS_NO_NAME, text));
  EXPECT_STREQ(text, "(No Name)");
}
