// A small module library for the test host's tests. It exports the module interface, makes one
// document and one view in InitDLL, and records every export call and every host message its view
// receives in TestModuleControl. Its answers come from TestModuleControl too.
//
// Built three times: "TestModule.dll" (every export), "TestModuleBare.dll" (only InitDLL and
// LoadDllText: the host's defaults for the rest) and "TestModuleNoInit.dll" (every export but
// InitDLL).
#include <cstdio>
#include <string>

#include "platform/base/Export.h"
#include "platform/com/COM.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "sharekit/ModuleExports.h"
#include "testing/fakes/deskapp/HostFindView.h"
#include "testing/fakes/testmodule/TestModule.h"
#include "testing/fakes/testmodule/TestModuleControl.h"

using skarn::testing::FindHit;
using skarn::testing::TestModuleControl;

namespace {

// Every recorded line goes into the one TestModuleControl, so each export and the view append to
// the same ordered list of calls.
void record(const std::string& line) {
  TestModuleControl::get().record(line);
}

constexpr UINT kBarText = 1, kMenuText = 2;
constexpr UINT kFirstBitmap = skarn::testing::IDB_TEST_MODULE_FIRST;
// Ties the resource id, both text ids and the four bitmap ids (kFirstBitmap to kFirstBitmap + 3)
// together for the shared helpers InitModule, LoadModuleText and ModuleBitmapResource. The tests
// expect GetDllBitmapResource(0) to give IDB_TEST_MODULE_FIRST through these traits.
constexpr skarn::modules::ModuleTraits kTraits{
    skarn::testing::IDR_TEST_MODULE,
    kBarText,
    kMenuText,
    {kFirstBitmap, kFirstBitmap + 1, kFirstBitmap + 2, kFirstBitmap + 3}};

// Maps the two local text ids to their strings and any other id to an empty string. The tests see
// menuText as "&Test Module" but the whole "&Test Module\tF2" in the View menu.
CString TestModuleString(UINT id) {
  return id == kBarText ? "Test" : id == kMenuText ? "&Test Module\tF2" : "";
}

// Uppercase hex with a "0x" prefix and no padding; 16 characters hold any 32-bit value, since
// "0xFFFFFFFF" needs 10 plus the terminator.
std::string hex(UINT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

class CTestModuleDoc : public CDocument {
  DECLARE_DYNCREATE(CTestModuleDoc)

 public:
  // A missing file is a new user's data: empty, written by the next save.
  BOOL OnOpenDocument(LPCTSTR path) override {
    if (::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) return CDocument::OnOpenDocument(path);
    DeleteContents();
    // Clearing the flag keeps the empty document from counting as changed.
    SetModifiedFlag(FALSE);
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CTestModuleDoc, CDocument)

// The items the view searches: id, first text, second text.
struct Item {
  LONG id;
  const char* first;
  const char* second;
};
// The find tests rely on these texts and this order: "milk" without case matches items 1 and 3,
// "Milk" with case only item 3, and "nothing" matches none.
constexpr Item kItems[] = {{1, "Buy milk", "today"}, {2, "Call Ann", "tomorrow"}, {3, "Milk run", "Friday"}};

class CTestModuleView : public CView, public skarn::testing::HostFindView {
  DECLARE_DYNCREATE(CTestModuleView)

 public:
  void OnDraw(CDC*) override {}
  // Each hint is recorded as "hint N". For the command-line hint the object is read as the text
  // and appended. For the may-leave hint the object is a veto record, and setting refused to 1
  // keeps the host on this component.
  void OnUpdate(CView*, LPARAM hint, CObject* object) override {
    std::string line = "hint " + std::to_string(hint);
    if (hint == DESKTOP_HINT_COMMAND_LINE && object)
      line += std::string(" ") + reinterpret_cast<const char*>(object);
    if (hint == DESKTOP_HINT_MAY_LEAVE && object && TestModuleControl::get().refusesToLeave)
      reinterpret_cast<DESKTOP_VETO_RECORD*>(object)->refused = 1;
    record(line);
  }

  // Records the text and both flags as numbers, e.g. "find milk 0 0".
  void SetFindParameters(CString& text, int wholeWord, int matchCase) override {
    record("find " + std::string(text) + " " + std::to_string(wholeWord) + " " + std::to_string(matchCase));
  }
  // Resets the cursor so each find starts at the first item again.
  void BeginGlobalFind() override { m_next = 0; }
  // Resumes at m_next and checks whether the item's first text contains `text`, lowercasing both
  // when matchCase is 0. The last parameter is ignored. Example, "milk" without case: the first
  // call returns id 1 with m_next at 1, the second skips item 2 and returns id 3 with m_next at 3,
  // and the third returns FALSE.
  BOOL GlobalFindNext(FindHit* hit, const char* text, int matchCase, int) override {
    for (; m_next < std::size(kItems); ++m_next) {
      CString first = kItems[m_next].first, wanted = text;
      if (!matchCase) {
        first.MakeLower();
        wanted.MakeLower();
      }
      if (first.Find(wanted) < 0) continue;
      hit->itemId = kItems[m_next].id;
      hit->first = kItems[m_next].first;
      hit->second = kItems[m_next].second;
      // Moving past the hit before returning keeps the next call from finding the same item again.
      ++m_next;
      return TRUE;
    }
    return FALSE;
  }
  // A null text is recorded as "(none)".
  void SetGotoItem(LONG itemId, const char* text) override {
    record("goto " + std::to_string(itemId) + " " + (text ? text : "(none)"));
  }

 protected:
  // These four messages are caught before the message map and recorded with the message in hex and
  // both parameters. Only the document-path message has its lParam read as a C string. Every other
  // message goes on to CView.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_MODULE_PRIVACY_CHANGED:
      case WM_MODULE_PREFS_CHANGED:
      case WM_MODULE_OPTIONS_CHANGED:
        record("view " + hex(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
      case WM_MODULE_SET_DOCUMENT_PATH:
        record("view " + hex(message) + " " + std::to_string(wParam) + " " +
               reinterpret_cast<const char*>(lParam));
        return 0;
      default:
        return CView::WindowProc(message, wParam, lParam);
    }
  }
  afx_msg void OnAskHost();
  DECLARE_MESSAGE_MAP()

 private:
  // Index into kItems of the next item GlobalFindNext examines; only BeginGlobalFind sets it back
  // to 0.
  size_t m_next = 0;
};
IMPLEMENT_DYNCREATE(CTestModuleView, CView)
BEGIN_MESSAGE_MAP(CTestModuleView, CView)
ON_COMMAND(skarn::testing::ID_TEST_MODULE_ASK_HOST, OnAskHost)
END_MESSAGE_MAP()

// Asks the host what a module asks it, as a module does: through its parent frame.
void CTestModuleView::OnAskHost() {
  // The parent is the host frame; the tests check that the view's parent is the host.
  CWnd* host = GetParent();
  // The options pointer starts null, so the record says "none" unless the host fills it in.
  struct {
    CTuvoDesktopOptions* options;
    char key[32];
    char section[32];
  } request{nullptr, "WorkWeekBegins", "Preferences"};
  host->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&request));
  record(std::string("options ") + (request.options ? "given" : "none"));

  CString folder;
  // Records the reply and the folder. The tests expect 1 and the user's To Do folder while a user
  // is set, and 0 and an empty folder when none is.
  LRESULT found = host->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER,
                                    reinterpret_cast<LPARAM>(&folder));
  record("todo folder " + std::to_string(found) + " " + std::string(folder));

  CString name;
  // Preset to -1 so a refused request leaves it unchanged; with no user the tests expect "user -1
  // -1 -1".
  LONG id = -1;
  LRESULT named =
      host->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&name));
  LRESULT numbered =
      host->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, reinterpret_cast<LPARAM>(&id));
  record("user " + std::to_string(named) + " " + std::string(name) + " " + std::to_string(numbered) + " " +
         std::to_string(id));
}

// A Pim object: counts itself in the control while it is referenced.
class CTestPim final : public IDispatch {
 public:
  // m_refs starts at 1, so the object comes out of `new` already owned by whoever takes it,
  // without an AddRef.
  CTestPim() { ++TestModuleControl::get().liveAutomationObjects; }
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  // The count goes into a local before any deletion, so nothing touches the object after `delete
  // this`. Reaching zero also lowers the live count the tests check.
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --m_refs;
    if (left == 0) {
      --TestModuleControl::get().liveAutomationObjects;
      delete this;
    }
    return left;
  }
  // Reports no type information. The other dispatch methods all return E_NOTIMPL, so the object is
  // only counted and never invoked.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  // A private destructor means only Release can delete the object.
  ~CTestPim() = default;
  ULONG m_refs = 1;
};

}  // namespace

#ifndef TEST_MODULE_NO_INIT
// Records the view id first and nulls the template, so a refusal hands the host nothing. With
// initSucceeds FALSE it returns before anything is created; the tests then expect "InitDLL 59648"
// followed by "TermDLL".
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  record("InitDLL " + std::to_string(viewId));
  *outTemplate = nullptr;
  if (!TestModuleControl::get().initSucceeds) return FALSE;
  return skarn::modules::InitModule<CTestModuleDoc, CTestModuleView>(kTraits, outTemplate, parent, viewId)
             ? TRUE
             : FALSE;
}
#endif

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* out) {
  record("LoadDllText " + std::to_string(which));
  // Only the bar text can be refused. The failing test case stops after "LoadDllText 0", and the
  // host then calls TermDLL.
  if (which == MODULE_TEXT_BAR && !TestModuleControl::get().barTextSucceeds) return FALSE;
  return skarn::modules::LoadModuleText(kTraits, which, out, TestModuleString);
}

#ifndef TEST_MODULE_BARE
SKARN_EXPORT_C void TermDLL() {
  record("TermDLL");
}

// Accepts which 0 to 3: even values make a 32x32 bitmap and odd ones a 16x16, both 32 bits per
// pixel with no initial bits. For example, 2 gives 32 and 3 gives 16. Any other value gives FALSE.
SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* out) {
  record("LoadDllBitmap " + std::to_string(which));
  if (which < 0 || which > 3) return FALSE;
  const int size = which % 2 == 0 ? 32 : 16;
  return out->CreateBitmap(size, size, 1, 32, nullptr);
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  record("GetDllBitmapResource " + std::to_string(which));
  return skarn::modules::ModuleBitmapResource(kTraits, which);
}

// Returned unchanged; the host limits it to 2, as ThePriorityIsTheModulesValueUpToTwo checks.
SKARN_EXPORT_C UINT GetDllPriority() {
  record("GetDllPriority");
  return TestModuleControl::get().priority;
}

// Makes a new object each call and passes its one reference to the caller. The tests see one live
// object after loading and none after unloading.
SKARN_EXPORT_C BOOL GetPimDispatch(IDispatch* application, IDispatch** outPim) {
  record(std::string("GetPimDispatch ") + (application ? "application" : "none"));
  *outPim = new CTestPim;
  return TRUE;
}

// Only page 0 exists; the new page goes to the caller.
SKARN_EXPORT_C BOOL LoadPropertyPage(int which, CPropertyPage** out) {
  record("LoadPropertyPage " + std::to_string(which));
  if (which != 0) return FALSE;
  *out = new CPropertyPage(skarn::testing::IDD_TEST_MODULE_PAGE);
  return TRUE;
}

// *count goes up on every call, whatever the outcome. Consistent returns TRUE and Damaged fills
// the message and returns FALSE. Throws raises a CUserException, which the host reports as an
// empty line.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int repair, int* count, CString* message) {
  record("CheckDatFileConsistency " + std::to_string(repair));
  ++*count;
  switch (TestModuleControl::get().check) {
    case TestModuleControl::Check::Consistent:
      return TRUE;
    case TestModuleControl::Check::Damaged:
      *message = "Test data file is damaged.";
      return FALSE;
    case TestModuleControl::Check::Throws:
      AfxThrowUserException();
  }
  // Reached only when check holds none of the three listed values.
  return TRUE;
}
#endif
