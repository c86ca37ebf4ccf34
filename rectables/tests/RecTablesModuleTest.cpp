/*
 * Tests the record-table library's start-up as the test process sees it. It covers the language
 * library loaded at entry, string lookup through both the library's loader and the class library's
 * resource chain, attach counting, and the resource scope. The tests share one start-up object and
 * run in file order, and each one leaves the library attached once.
 */
#include <gtest/gtest.h>

#include "rectables/RecTablesModule.h"

namespace {

using skarn::rectables::library;

constexpr UINT kBusiness = 243;  // a category name every build of the library has
constexpr UINT kExportFailed = 1003;

// Lower-cases the file name so the search for the language library's name ignores case.
CString moduleFile(HINSTANCE module) {
  char path[MAX_PATH] = {};
  GetModuleFileName(module, path, MAX_PATH);
  CString name(path);
  name.MakeLower();
  return name;
}

TEST(RecTablesModule, LoadsItsLanguageLibraryWhenItEntersTheProcess) {
  const auto& s = library().state();
  // The process attached the library once before any test ran.
  EXPECT_EQ(s.attachCount, 1);
  ASSERT_NE(s.moduleInstance, nullptr);
  ASSERT_NE(s.resourceInstance, s.moduleInstance);
  EXPECT_NE(moduleFile(s.resourceInstance).Find("rectableslang.dll"), -1)
      << moduleFile(s.resourceInstance).str();
  EXPECT_EQ(skarn::rectables::library().resourceModule(), s.resourceInstance);
  EXPECT_EQ(skarn::rectables::loadString(kBusiness).str(), "Business");
  // An id with no string gives an empty text.
  EXPECT_EQ(skarn::rectables::loadString(99999).str(), "");
}

TEST(RecTablesModule, ItsStringsAreFoundThroughTheResourceChain) {
  const auto& s = library().state();
  CString text;
  ASSERT_TRUE(AfxLoadString(kBusiness, text));
  EXPECT_EQ(text.str(), "Business");
  // Chain lookups resolve to the language library, not to the library's own module.
  EXPECT_EQ(AfxFindStringResourceHandle(kBusiness), s.resourceInstance);
  EXPECT_TRUE(s.extensionModule.bInitialized);

  // A host puts the library into its own chain once more; leaving the process takes every entry.
  CDynLinkLibrary* entry = InitQvTables();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_hResource, s.resourceInstance);
  skarn::rectables::library().detach();
  EXPECT_EQ(s.attachCount, 0);
  EXPECT_FALSE(s.extensionModule.bInitialized);
  // After the detach, neither the start-up's chain entry nor the entry that InitQvTables added
  // serves strings.
  EXPECT_FALSE(AfxLoadString(kExportFailed, text));
  EXPECT_EQ(AfxFindStringResourceHandle(kBusiness), nullptr);

  ASSERT_TRUE(skarn::rectables::library().attach());
  ASSERT_TRUE(AfxLoadString(kExportFailed, text));
  EXPECT_EQ(text.str(), "Export failed: ");
}

TEST(RecTablesModule, LaterAttachesOnlyCountAndTheLastDetachFreesTheLanguageLibrary) {
  const auto& s = library().state();
  const HINSTANCE language = s.resourceInstance;
  ASSERT_TRUE(skarn::rectables::library().attach());
  EXPECT_EQ(s.attachCount, 2);
  EXPECT_EQ(s.resourceInstance, language);
  skarn::rectables::library().detach();
  // Only the last detach frees the language library and falls back to the library's own module.
  EXPECT_EQ(s.resourceInstance, language);
  skarn::rectables::library().detach();
  EXPECT_EQ(s.attachCount, 0);
  EXPECT_EQ(s.resourceInstance, s.moduleInstance);
  // Without the language library the library's own strings serve.
  EXPECT_EQ(skarn::rectables::loadString(kBusiness).str(), "Business");
  // Attaching again from zero reloads the language library.
  ASSERT_TRUE(skarn::rectables::library().attach());
  EXPECT_EQ(s.attachCount, 1);
  EXPECT_NE(s.resourceInstance, s.moduleInstance);
  EXPECT_NE(moduleFile(s.resourceInstance).Find("rectableslang.dll"), -1);
}

TEST(RecTablesModule, TablesTakeTheirTextsFromTheResourceModule) {
  // The resource module is current only while the library loads its texts.
  const HINSTANCE before = skarn::Resources::current();
  {
    skarn::rectables::ResourceScope scope;
    EXPECT_EQ(skarn::Resources::current(), library().state().resourceInstance);
  }
  EXPECT_EQ(skarn::Resources::current(), before);
}

}  // namespace
