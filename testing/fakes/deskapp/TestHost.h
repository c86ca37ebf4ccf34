// A desktop host for module tests: the main frame of class "Orrin VK-7" on the headless display,
// with the desktop's option set, a current user, the main menu tagged with its locators, and the
// module interface. It loads a module library by its Windows name and calls its exports in the
// order the desktop does, answers the messages modules send to the main frame, sends the view
// messages and document hints a test asks for, drives find across modules, and records every host
// message it receives.
//
//   skarn::testing::TestHost host;                       // the frame, the main window of the app
//   HostComponent* todo = host.loadModule("TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
//   ASSERT_TRUE(todo) << host.lastError();
//   host.activateComponent(todo->slot);
//
// Like the desktop, the host declares the pointer-carrying host messages (DESKTOP_POINTER_MESSAGES)
// to the window layer: from another process they are refused before the frame or a view sees them.
//
// Single-threaded: use it on the test's thread. The host lives on the stack of the test; its
// destructor unloads every module (automation object released, views and template destroyed,
// TermDLL, library freed) and destroys the frame.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "testing/fakes/deskapp/HostFindView.h"

namespace skarn::testing {

// A component the host holds: a loaded module library, or a fake view a test added.
struct HostComponent {
  int slot = -1;
  DWORD creator = 0;
  CString moduleName;  // the library's Windows name; empty for a fake view
  CString dataDirectory;
  CString dataFile;
  HMODULE module = nullptr;
  CDocTemplate* docTemplate = nullptr;
  CDocument* document = nullptr;
  CWnd* view = nullptr;
  UINT priority = MODULE_DEFAULT_PRIORITY;
  IDispatch* automationObject = nullptr;  // one reference, owned
  CString barText;
  CString menuText;  // as the View menu shows it: cut at its first tab
  std::array<CBitmap, 4> images;
  bool hasImages = false;
};

// A message the frame received from the host message set. Pointers in it were the sender's and were
// valid only during the call.
struct ReceivedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestHost : public CFrameWnd {
 public:
  // Makes the application object when the process has none, registers the window class, creates
  // the frame with its menu, shows it and makes it the application's main window.
  TestHost();
  ~TestHost() override;
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // ---- Loading -----------------------------------------------------------------------------------

  // Loads the library and calls InitDLL, GetDllPriority, GetPimDispatch, LoadDllText (bar text),
  // LoadDllBitmap 0-3 and LoadDllText (menu text), in that order. A module that cannot be loaded,
  // has no InitDLL, makes no template, document and view, or gives no bar text is taken apart
  // again: nullptr, with the desktop's message in lastError(); the host keeps running.
  HostComponent* loadModule(const char* moduleName, DWORD creator, const char* dataDirectory = "",
                            const char* dataFile = "");
  // A fake view (or any child window of the frame) taken as the component of that creator.
  HostComponent* addFakeComponent(CWnd* view, DWORD creator, const char* menuText);
  // Releases the automation object, destroys views, documents and template, calls TermDLL and frees
  // the library. The component's slot stays taken.
  void unloadModule(HostComponent* component);
  const CString& lastError() const { return m_lastError; }
  const std::vector<CString>& errors() const { return m_errors; }

  HostComponent* component(int slot) const;
  HostComponent* findByCreator(DWORD creator) const;
  int componentCount() const { return static_cast<int>(m_components.size()); }

  // ---- The module interface, one call each ----------------------------------------------------------

  int getBitmapResource(const HostComponent& component);
  // The module's preferences page, deleted with the returned pointer (before the module is freed).
  std::unique_ptr<CPropertyPage> loadPropertyPage(const HostComponent& component);
  // Every module's CheckDatFileConsistency in slot order: FALSE when one reports a problem or
  // throws; each problem's message and "\n" are appended to `report`.
  BOOL checkAllDataFiles(int repair, CString* report);
  // The data file path for the current user (its folders are created): data root, user folder,
  // "\", data directory, "\", data file.
  CString dataFilePath(const HostComponent& component);
  // WM_MODULE_SET_DOCUMENT_PATH with dataFilePath to the component's view. FALSE without a user.
  BOOL sendDataPath(const HostComponent& component);

  // ---- Activation --------------------------------------------------------------------------------

  // Asks the active document with hint 104 first (a veto keeps the active component), then makes the
  // slot's view the active one: id 0xE900, shown, the old view hidden with the new view's former id.
  BOOL activateComponent(int slot);
  HostComponent* activeComponent() const;
  // The slots activated, oldest first (by activateComponent, 0x7400 and component commands).
  const std::vector<int>& activations() const { return m_activations; }

  // ---- What the host sends -----------------------------------------------------------------------

  // To every direct child of the frame (module views, fake views).
  void sendToModuleViews(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT sendToActiveView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // UpdateAllViews(nullptr, hint, object) on every module document.
  void broadcastHint(LPARAM hint, CObject* object = nullptr);
  // Hint 104 to the active document: TRUE when no view refused.
  BOOL askMayLeave();

  // ---- Find across modules ---------------------------------------------------------------------------

  // Searches the active component first, then the other components in slot order, each through its
  // view's find protocol (views without one are skipped). Hits carry their slot.
  std::vector<FindHit> findInModules(const char* text, int wholeWord = 0, int matchCase = 0);
  // Tells the slot's view the item; when that view is not active, posts the component command so the
  // view shows it on activation.
  BOOL goToItem(int slot, LONG itemId, const char* text = nullptr);
  // How the host reaches a view's find protocol; the default is a dynamic_cast to HostFindView.
  void setFindLookup(std::function<HostFindView*(CWnd*)> lookup) { m_findLookup = std::move(lookup); }

  // ---- State the host answers from ----------------------------------------------------------------

  CTuvoDesktopOptions& options() { return m_options; }
  // The current user (name, id, folder below the data root); a fresh host has "Test User", 1000,
  // "TestUser" and the data root "C:\Tuvo\".
  void setCurrentUser(const char* name, LONG id, const char* folder);
  void clearCurrentUser() { m_hasUser = false; }
  void setDataRoot(const char* root) { m_dataRoot = root; }
  UINT modalCount() const { return m_modalCount; }
  UINT editCount() const { return m_editCount; }
  // The answer to WM_DESKTOP_SYNC_NOTIFY 1-9 (0 unless set); 0 is always answered with 0xBEC4.
  void setSyncReply(LRESULT reply) { m_syncReply = reply; }

  // ---- What the host received ----------------------------------------------------------------------

  const std::vector<ReceivedMessage>& received() const { return m_received; }
  int receivedCount(UINT message) const;
  void clearReceived() { m_received.clear(); }
  // The texts WM_DESKTOP_COMMAND_LINE brought while the frame was enabled.
  const std::vector<CString>& commandLines() const { return m_commandLines; }

  // Writes the frame with its children as a PNG file (headless display).
  bool renderToPng(const std::string& path);

  // Where the host's menu bar holds the popup tagged `popupLocator`, and the item tagged
  // `itemLocator` inside it (as a module finds them); -1 when it is not there.
  int menuPosition(DWORD popupLocator) const;
  int menuItemPosition(DWORD popupLocator, DWORD itemLocator) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override {}

 private:
  static bool isHostMessage(UINT message);
  // Hands DESKTOP_POINTER_MESSAGES to the window layer, as the desktop does at start-up, so the
  // frame and the views refuse them from other processes.
  static void declarePointerMessages();
  bool registerWindowClass();
  bool buildMenu();
  void reject(std::unique_ptr<HostComponent> component, const CString& error);
  void takeApart(HostComponent& component);
  void addViewMenuItem(const HostComponent& component);
  FARPROC exportOf(const HostComponent& component, const char* name) const;
  CString dataFolder(const HostComponent& component) const;

  LRESULT onComponentRequest(WPARAM code, LPARAM lParam);
  LRESULT onGetCurrentUser(WPARAM code, LPARAM lParam);
  LRESULT onBusy(WPARAM step, LPARAM counter);
  LRESULT onSyncNotify(WPARAM code);
  LRESULT onActivateComponent(WPARAM view);
  LRESULT onCommandLine(WPARAM atom);
  void onComponentCommand(WPARAM wParam);

  std::unique_ptr<CWinApp> m_ownApp;
  CWnd* m_previousMainWnd = nullptr;
  std::string m_systemZone;  // the zone library's system zone when the host was made
  CMenu m_menu;
  CTuvoDesktopOptions m_options;
  std::vector<std::unique_ptr<HostComponent>> m_components;
  std::vector<int> m_activations;
  std::vector<ReceivedMessage> m_received;
  std::vector<CString> m_commandLines;
  std::vector<CString> m_errors;
  CString m_lastError;
  std::function<HostFindView*(CWnd*)> m_findLookup;
  CString m_dataRoot = "C:\\Tuvo\\";
  CString m_userName = "Test User";
  CString m_userFolder = "TestUser";
  LONG m_userId = 1000;
  bool m_hasUser = true;
  UINT m_modalCount = 0;
  UINT m_editCount = 0;
  LRESULT m_syncReply = 0;
  int m_moduleCount = 0;
};

}  // namespace skarn::testing
