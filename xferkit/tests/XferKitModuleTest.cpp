/*
 * Checks that the transfer library starts attached once with a language library placed ahead of
 * its own module, so framework string look-ups are served from that library. It also checks that
 * attaches are counted, and that only the last detach drops the language library from the chain.
 * The second test ends by re-attaching once, restoring the state the first test expects.
 */
#include <gtest/gtest.h>

#include "xferkit/XferKitModule.h"

namespace {

using skarn::xferkit::library;

constexpr UINT kCsvType = 4001;

// Lower-cases the module's path so the tests can search it for the language library's file name.
CString moduleFile(HINSTANCE module) {
  char path[MAX_PATH] = {};
  GetModuleFileName(module, path, MAX_PATH);
  CString name(path);
  name.MakeLower();
  return name;
}

TEST(XferKitModule, LoadsItsLanguageLibraryAndJoinsTheResourceChain) {
  const auto& s = library().state();
  EXPECT_EQ(s.attachCount, 1);
  // The file-name checks below only mean something once the resource instance is a separate
  // library.
  ASSERT_NE(s.resourceInstance, s.moduleInstance);
  EXPECT_NE(moduleFile(s.resourceInstance).Find("xferkitlang.dll"), -1)
      << moduleFile(s.resourceInstance).str();
  EXPECT_NE(s.languageCode, 0);

  CString text;
  ASSERT_TRUE(AfxLoadString(kCsvType, text));
  EXPECT_EQ(text.str(), "Comma Separated (*.csv; *.txt)|*.csv;*.txt|");
  EXPECT_EQ(AfxFindStringResourceHandle(kCsvType), s.resourceInstance);
}

TEST(XferKitModule, TheLastDetachReleasesTheLanguageLibraryAndLeavesTheChain) {
  const auto& s = library().state();
  const HINSTANCE language = s.resourceInstance;
  // A second attach only raises the count, so the first detach must leave the language library in
  // place.
  ASSERT_TRUE(skarn::xferkit::library().attach());
  EXPECT_EQ(s.attachCount, 2);
  skarn::xferkit::library().detach();
  EXPECT_EQ(s.resourceInstance, language);

  skarn::xferkit::library().detach();
  EXPECT_EQ(s.attachCount, 0);
  EXPECT_EQ(s.resourceInstance, s.moduleInstance);
  CString text;
  // With the language library out of the chain, the framework no longer finds the string.
  EXPECT_FALSE(AfxLoadString(kCsvType, text));
  // The library's own copy still serves its own look-ups.
  EXPECT_EQ(skarn::xferkit::loadString(kCsvType).str(), "Comma Separated (*.csv; *.txt)|*.csv;*.txt|");

  ASSERT_TRUE(skarn::xferkit::library().attach());
  EXPECT_EQ(s.attachCount, 1);
  EXPECT_EQ(AfxFindStringResourceHandle(kCsvType), s.resourceInstance);
  EXPECT_NE(moduleFile(s.resourceInstance).Find("xferkitlang.dll"), -1);
}

}  // namespace
