// The To Do module loaded into the desktop test host: its exports with their edge values, the
// clean-up of a failed InitDLL, its language library and the registration of its type library.
#include <gtest/gtest.h>

#include "platform/base/Modules.h"
#include "platform/base/Registry.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TodoTypeLibrary.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

// Looks the export up by name and returns it even when it is missing; a null result is a non-fatal
// failure tagged with the name, so the test shows exactly which export is absent.
template <class Function>
Function Export(HMODULE module, const char* name) {
  auto address = reinterpret_cast<Function>(GetProcAddress(module, name));
  EXPECT_NE(address, nullptr) << name;
  return address;
}

TEST(TaskListModule, LoadsIntoTheHostWithItsTextsImagesAndOptionsPage) {
  skarn::testing::TestHost host;
  auto* todo = host.loadModule("TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
  ASSERT_NE(todo, nullptr) << host.lastError();
  EXPECT_STREQ(todo->barText, "To Do");
  EXPECT_STREQ(todo->menuText, "&To Do List");
  EXPECT_TRUE(todo->hasImages);
  EXPECT_EQ(todo->priority, 1u);
  ASSERT_NE(todo->document, nullptr);
  EXPECT_STREQ(todo->document->GetTitle(), "To Do List");
  EXPECT_EQ(todo->view->GetDlgCtrlID(), 0xE900);
  EXPECT_EQ(host.getBitmapResource(*todo), 9005);
  EXPECT_NE(todo->automationObject, nullptr);

  // The options page shows the option set's values and writes them back on Apply.
  host.options().SetTodoShowCompleted(TRUE);
  host.options().SetTodoShowDueItemsOnly(FALSE);
  host.options().SetTodoMarkCompletionDate(TRUE);
  // The three options are set first so the button states read below can be matched against them.
  std::unique_ptr<CPropertyPage> page = host.loadPropertyPage(*todo);
  ASSERT_NE(page, nullptr);
  CPropertySheet sheet("Preferences", &host);
  sheet.AddPage(page.get());
  UINT shown[3] = {};
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 // Reads each box before changing it; the assertions below pair
                                 // 9036, 9038 and 9039 with show-completed, due-items-only and
                                 // mark-completion-date.
                                 shown[0] = page->IsDlgButtonChecked(9036);
                                 shown[1] = page->IsDlgButtonChecked(9038);
                                 shown[2] = page->IsDlgButtonChecked(9039);
                                 // Each box is flipped from what was shown, 1,0,1 to 0,1,0, so OK
                                 // must leave the options false, true, false.
                                 page->CheckDlgButton(9036, 0);
                                 page->CheckDlgButton(9038, 1);
                                 page->CheckDlgButton(9039, 0);
                               },
                               IDOK});
  // DoModal runs the scripted callback while the Preferences sheet is up, then closes it with
  // IDOK.
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(shown[0], 1u);
  EXPECT_EQ(shown[1], 0u);
  EXPECT_EQ(shown[2], 1u);
  EXPECT_FALSE(host.options().GetTodoShowCompleted());
  EXPECT_TRUE(host.options().GetTodoShowDueItemsOnly());
  EXPECT_FALSE(host.options().GetTodoMarkCompletionDate());

  // Cancel leaves the option set as it is.
  CPropertySheet again("Preferences", &host);
  std::unique_ptr<CPropertyPage> second = host.loadPropertyPage(*todo);
  again.AddPage(second.get());
  // Checks 9036 and cancels, so ShowCompleted must stay FALSE, as the first sheet's OK left it.
  skarn::DialogScript::expect({"Preferences", [&](HWND) { second->CheckDlgButton(9036, 1); }, IDCANCEL});
  again.DoModal();
  EXPECT_FALSE(host.options().GetTodoShowCompleted());
}

TEST(TaskListModule, ExportsAnswerTheirEdgeValues) {
  skarn::testing::TestHost host;
  auto* todo = host.loadModule("TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
  ASSERT_NE(todo, nullptr) << host.lastError();
  HMODULE module = todo->module;
  // Its COM objects are handed out by GetPimDispatch only: no class-object entry points.
  EXPECT_EQ(GetProcAddress(module, "DllGetClassObject"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "DllCanUnloadNow"), nullptr);

  auto bitmapResource = Export<PFN_GETDLLBITMAPRESOURCE>(module, "GetDllBitmapResource");
  const int expected[] = {9005, 9006, 9007, 9008};
  // Indexes 0 to 3 map in order to 9005 to 9008, so which 2 gives 9007; both -1 and 4 must give
  // -1.
  for (int which = -1; which <= 4; ++which)
    EXPECT_EQ(bitmapResource(which), which < 0 || which > 3 ? -1 : expected[which]) << which;

  auto loadText = Export<PFN_LOADDLLTEXT>(module, "LoadDllText");
  CString text = "untouched";
  // Indexes 2 and -1 fail and must not write the string, so the sentinel text survives both calls.
  EXPECT_FALSE(loadText(2, &text));
  EXPECT_FALSE(loadText(-1, &text));
  EXPECT_STREQ(text, "untouched");
  EXPECT_TRUE(loadText(1, &text));
  EXPECT_STREQ(text, "&To Do List");

  auto loadBitmap = Export<PFN_LOADDLLBITMAP>(module, "LoadDllBitmap");
  for (int which = -1; which <= 4; ++which) {
    CBitmap bitmap;
    // Only indexes 0 to 3 load a bitmap; each pass uses a new CBitmap.
    EXPECT_EQ(loadBitmap(which, &bitmap), which >= 0 && which <= 3) << which;
  }

  auto loadPage = Export<PFN_LOADPROPERTYPAGE>(module, "LoadPropertyPage");
  // 0x1 is a sentinel that is never dereferenced: the call fails for index 1 and must leave the
  // out pointer as it was.
  CPropertyPage* page = reinterpret_cast<CPropertyPage*>(0x1);
  EXPECT_FALSE(loadPage(1, &page));
  EXPECT_EQ(page, reinterpret_cast<CPropertyPage*>(0x1));

  auto check = Export<PFN_CHECKDATFILECONSISTENCY>(module, "CheckDatFileConsistency");
  int count = 7;
  CString message = "untouched";
  // Both calls return 1 without writing through their out pointers, and the second shows that null
  // pointers are accepted.
  EXPECT_EQ(check(1, &count, &message), 1);
  EXPECT_EQ(check(0, nullptr, nullptr), 1);
  EXPECT_EQ(count, 7);
  EXPECT_STREQ(message, "untouched");

  EXPECT_EQ(Export<PFN_GETDLLPRIORITY>(module, "GetDllPriority")(), 1u);
  // TermDLL runs before GetPimDispatch here, so the dispatch export must still work after it.
  Export<PFN_TERMDLL>(module, "TermDLL")();

  auto getPim = Export<PFN_GETPIMDISPATCH>(module, "GetPimDispatch");
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  ASSERT_TRUE(getPim(nullptr, &first));
  ASSERT_TRUE(getPim(nullptr, &second));
  ASSERT_NE(first, nullptr);
  // Each call makes a new object. The first Release reaching 0 shows the module no longer holds
  // the first object; the second drops only to 1 because the module keeps it.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Release(), 0u) << "only the second stays held by the module";
  EXPECT_EQ(second->Release(), 1u);
}

// A view window that cannot be made leaves nothing behind: no template, no window under the
// parent, and a later InitDLL works.
TEST(TaskListModule, AFailedInitDllDeletesWhatItMadeAndLeavesTheTemplateNull) {
  skarn::testing::TestHost host;
  // Loaded by hand rather than through the host, so InitDLL can be called directly with a chosen
  // parent.
  HMODULE module = LoadLibrary("TaskList.dll");
  ASSERT_NE(module, nullptr);
  auto init = Export<PFN_INITDLL>(module, "InitDLL");
  CWnd noWindow;  // a parent without a window: the view cannot be created
  // Sentinel 0x1: the failed call must set the template pointer to null rather than leave it.
  CDocTemplate* docTemplate = reinterpret_cast<CDocTemplate*>(0x1);
  EXPECT_FALSE(init(&docTemplate, &noWindow, 0xE901));
  EXPECT_EQ(docTemplate, nullptr);
  // No child with the requested id may be left under the host window.
  EXPECT_EQ(::GetDlgItem(host.m_hWnd, 0xE901), nullptr);

  // The same module then succeeds with a real parent, so the failed call left no state that blocks
  // a retry.
  ASSERT_TRUE(init(&docTemplate, &host, 0xE901));
  ASSERT_NE(docTemplate, nullptr);
  POSITION at = docTemplate->GetFirstDocPosition();
  CDocument* doc = docTemplate->GetNextDoc(at);
  ASSERT_NE(doc, nullptr);
  POSITION viewAt = doc->GetFirstViewPosition();
  CView* view = doc->GetNextView(viewAt);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParent(), &host);
  // The window goes first, then the template, then the library: the view and template code live in
  // the module, so it is freed last.
  view->DestroyWindow();
  delete docTemplate;
  FreeLibrary(module);
}

// The language library holds the module's texts, so a translated one replaces them all.
TEST(TaskListModule, TheLanguageLibraryHoldsTheModuleTexts) {
  HMODULE language = LoadLibrary("TASKLISTLANG.DLL");
  ASSERT_NE(language, nullptr);
  CString text;
  // The strings come straight from the language library's resources, without TaskList.dll loaded.
  EXPECT_TRUE(text.LoadString(language, 9102));
  EXPECT_STREQ(text, "&To Do List");
  EXPECT_TRUE(text.LoadString(language, 32793));
  EXPECT_STREQ(text, "Year must be before 2032.");
  FreeLibrary(language);
}

TEST(TaskListModule, RegistersItsTypeLibraryAndNoClass) {
  HMODULE module = LoadLibrary("TaskList.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Export<HRESULT (*)()>(module, "DllRegisterServer")(), S_OK);
  ITypeLib* library = nullptr;
  // Finding the library by LIBID and version 1.0 through the registry shows that DllRegisterServer
  // wrote it.
  ASSERT_EQ(LoadRegTypeLib(LIBID_TuvoToDo, 1, 0, 0, &library), S_OK);
  library->Release();
  // The key holds LIBID_TuvoToDo's GUID as text; its default value is the help string from
  // TuvoToDoLib.
  const char* key = "TypeLib\\{6979D9C6-489A-11D4-80F9-00C04FA03755}\\1.0";
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
  char help[128] = {};
  LONG size = sizeof help;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, key, help, &size), ERROR_SUCCESS);
  EXPECT_STREQ(help, "Tuvo Desktop 4.1 - To Do");
  RegCloseKey(opened);
  // None of these four class ids may get a CLSID key, because registration writes the type library
  // only.
  for (const char* clsid :
       {"{B2852700-6F29-11D4-811E-00C04FA03755}", "{B2B99ABC-6F29-11D4-811E-00C04FA03755}",
        "{B318F8CC-6F29-11D4-811E-00C04FA03755}", "{B2E949C4-6F29-11D4-811E-00C04FA03755}"}) {
    EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, (CString("CLSID\\") + clsid).GetString(), 0, KEY_READ, &opened),
              ERROR_SUCCESS)
        << clsid;
  }
  EXPECT_EQ(Export<HRESULT (*)()>(module, "DllUnregisterServer")(), S_OK);
  // Unregistering must remove the version key that registration made.
  EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
  FreeLibrary(module);
}

}  // namespace
