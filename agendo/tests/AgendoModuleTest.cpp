// The Date Book module loaded into the desktop test host: its exports with their edge values, the
// consistency check before InitDLL, its language library and the registration of its type library.
#include <gtest/gtest.h>

#include <string>

#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "platform/base/Modules.h"
#include "platform/base/Registry.h"
#include "sharekit/HostMessages.h"
#include "sharekit/ModuleExports.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

// Looks an export up by name and casts it to the given pointer type. A missing export is a
// non-fatal failure naming it, and null is returned.
template <class Function>
Function Export(HMODULE module, const char* name) {
  auto address = reinterpret_cast<Function>(GetProcAddress(module, name));
  EXPECT_NE(address, nullptr) << name;
  return address;
}

TEST(AgendoModule, LoadsIntoTheHostWithItsTextsAndImages) {
  skarn::testing::TestHost host;
  // Loads the module with the date creator id and its data file name; null means the host refused
  // it, and lastError says why.
  auto* date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
  ASSERT_NE(date, nullptr) << host.lastError();
  EXPECT_STREQ(date->barText, "Date");
  EXPECT_STREQ(date->menuText, "&Date Book");
  EXPECT_TRUE(date->hasImages);
  EXPECT_EQ(date->priority, 2u);
  ASSERT_NE(date->document, nullptr);
  EXPECT_STREQ(date->document->GetTitle(), "Date Book");
  EXPECT_EQ(date->view->GetDlgCtrlID(), 0xE900);
  EXPECT_EQ(host.getBitmapResource(*date), 5133);
  EXPECT_NE(host.loadPropertyPage(*date), nullptr);

  // The panes' templates can hold the module's controls: a grid made by class name is a working
  // grid (it has its scroll bar).
  for (const char* cls : {"DayWnd", "WeekWnd", "DateHeader", "PickDays"}) {
    HWND control = ::CreateWindowEx(0, cls, "", WS_CHILD, 0, 0, 300, 400, date->view->m_hWnd, nullptr,
                                    AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(control, nullptr) << cls;
    // Only DayWnd and WeekWnd end in "Wnd"; the header and the day picker are only checked to be
    // created.
    if (std::string(cls).ends_with("Wnd")) {
      EXPECT_NE(::GetDlgItem(control, 1669), nullptr) << cls;
    }
    ::DestroyWindow(control);
  }
}

TEST(AgendoModule, ExportsAnswerTheirEdgeValues) {
  skarn::testing::TestHost host;
  auto* date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
  ASSERT_NE(date, nullptr) << host.lastError();
  HMODULE module = date->module;

  auto bitmapResource = Export<PFN_GETDLLBITMAPRESOURCE>(module, "GetDllBitmapResource");
  // Entries 0 to 4 are the expected answers for `which` 0 to 4, and -1 takes the other branch, so
  // both ends, -1 and 4, must answer -1.
  const int expected[] = {5133, 6831, 6833, 6832, -1};
  for (int which = -1; which <= 4; ++which)
    EXPECT_EQ(bitmapResource(which), which < 0 ? -1 : expected[which]) << which;

  auto loadText = Export<PFN_LOADDLLTEXT>(module, "LoadDllText");
  CString text = "untouched";
  // Text ids 2 and -1 are refused, and the out string keeps its value.
  EXPECT_FALSE(loadText(2, &text));
  EXPECT_FALSE(loadText(-1, &text));
  EXPECT_STREQ(text, "untouched");

  auto loadBitmap = Export<PFN_LOADDLLBITMAP>(module, "LoadDllBitmap");
  // Only 0 to 3 load a bitmap; -1 and 4 are refused.
  for (int which : {-1, 4}) {
    CBitmap bitmap;
    EXPECT_FALSE(loadBitmap(which, &bitmap)) << which;
  }
  for (int which = 0; which <= 3; ++which) {
    CBitmap bitmap;
    EXPECT_TRUE(loadBitmap(which, &bitmap)) << which;
  }

  auto loadPage = Export<PFN_LOADPROPERTYPAGE>(module, "LoadPropertyPage");
  // A non-null marker shows that the refused call leaves the out pointer as it was; the marker is
  // only compared.
  CPropertyPage* page = reinterpret_cast<CPropertyPage*>(0x1);
  EXPECT_FALSE(loadPage(1, &page));
  EXPECT_EQ(page, reinterpret_cast<CPropertyPage*>(0x1));

  EXPECT_EQ(Export<PFN_GETDLLPRIORITY>(module, "GetDllPriority")(), 2u);
  Export<PFN_TERMDLL>(module, "TermDLL")();  // without an alarm connection
}

TEST(AgendoModule, CheckDatFileConsistencyBeforeInitDllAnswersZero) {
  // Loaded without the host, so InitDLL has not run: the check must answer false and write neither
  // the count nor the message.
  HMODULE module = LoadLibrary("Agendo.dll");
  ASSERT_NE(module, nullptr);
  auto check = Export<PFN_CHECKDATFILECONSISTENCY>(module, "CheckDatFileConsistency");
  int count = 7;
  CString message = "untouched";
  EXPECT_FALSE(check(1, &count, &message));
  EXPECT_EQ(count, 7);
  EXPECT_STREQ(message, "untouched");
  FreeLibrary(module);
}

TEST(AgendoModule, TheConsistencyCheckReachesTheOpenTable) {
  skarn::testing::TestHost host;
  auto* date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
  ASSERT_NE(date, nullptr) << host.lastError();
  // The document opens its file first, so the host's check of all data files has an open table to
  // reach; the report is printed on failure.
  ASSERT_TRUE(date->document->OnOpenDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
  CString report;
  EXPECT_TRUE(host.checkAllDataFiles(1, &report)) << report.GetString();
}

TEST(AgendoModule, RegistersItsTypeLibraryAndNoClass) {
  HMODULE module = LoadLibrary("Agendo.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Export<HRESULT (*)()>(module, "DllRegisterServer")(), S_OK);
  ITypeLib* library = nullptr;
  ASSERT_EQ(LoadRegTypeLib(LIBID_TuvoAgendo, 1, 0, 0, &library), S_OK);
  library->Release();
  const char* key = "TypeLib\\{FDE9859A-3664-11D4-80E7-00C04FA03755}\\1.0";
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
  // The class id key must be absent: registration writes the type library and no class.
  EXPECT_NE(
      RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{DE2829F8-4F89-11D4-8101-00C04FA03755}", 0, KEY_READ, &opened),
      ERROR_SUCCESS);

  // Unregistering removes the type library key again.
  EXPECT_EQ(Export<HRESULT (*)()>(module, "DllUnregisterServer")(), S_OK);
  EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
  FreeLibrary(module);
}

// The language library's loader never leaves the module without a resource module.
TEST(AgendoModule, AMissingLanguageLibraryLeavesTheModuleItself) {
  HINSTANCE own = reinterpret_cast<HINSTANCE>(0x1234);
  // A path that does not exist makes the loader return the handle it was given. The handle is only
  // compared, so any distinct value serves.
  EXPECT_EQ(skarn::modules::LoadModuleLanguage("Z:\\nowhere\\AGENDOLANG.DLL", own), own);
}

}  // namespace
