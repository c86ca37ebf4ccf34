// The add-in manager: finds the installed add-ins (the ini file, the add-ins folder and the
// "Addins" registry groups), creates and initialises each, keeps the commands they register and
// answers what the frame asks of them (details, enabling, texts), and unloads them at exit.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "deskapp/AddinInterfaces.h"
#include "deskapp/CAddinManagerLink.h"  // ADDIN_BITMAP_*: where a command's bitmap comes from
#include "platform/com/ComPtr.h"
#include "platform/mfc/MFC.h"

// The command ids add-in commands get: 45000 to 46000, one each. 46001 is the add-in toolbar and
// 46002 its View command.
constexpr int ADDIN_FIRST_COMMAND_ID = 45000;
constexpr int ADDIN_LAST_COMMAND_ID = 46000;
constexpr UINT ID_ADDIN_TOOLBAR = 46001;
constexpr UINT ID_VIEW_ADDIN_TOOLBAR = 46002;

// Applications a command supports (bits of its supported-applications mask).
constexpr int ADDIN_APP_ADDRESS = 1;
constexpr int ADDIN_APP_MEMO = 2;
constexpr int ADDIN_APP_DATE = 4;
constexpr int ADDIN_APP_TODO = 8;

struct CAddinCommand {
  CString name;
  int id = 0;
  CComPtr<IDesktopCommand> command;
  CString menuText, statusText, toolTip;
  HINSTANCE module = nullptr;  // kept whole: the source of a resource bitmap
  UINT bitmapId = 0;
  int supportedApps = 0;
  CString bitmapFile;
  int bitmapKind = ADDIN_BITMAP_NONE;
  std::map<DWORD, int> enableStates;
  std::map<DWORD, CString> selectedTexts, unselectedTexts;
};

struct CAddinRecord {
  static constexpr DWORD kTag = 0xDEADBABE;
  DWORD tag = kTag;
  LONG cookie = 0;  // the add-in's id with the manager (never an address)
  CComPtr<IDesktopAddin> addin;
  CString classId;  // as found
  std::vector<int> commandIds;
  BOOL loaded = FALSE;
};

// Where the add-ins are looked for, and what switches them off.
struct AddinSources {
  BOOL switchedOff = FALSE;          // "/NoAddin" or "/SafeMode"
  CString iniPath;                   // "DeskAddin.ini"; empty: none
  CString installDirectory;          // holds the default add-ins folder "DesktopAddins"
  CString family;                    // the desktop user's device family: its sub-folder; empty: none
  std::vector<CString> extraGroups;  // registry groups after "All Users"

  // The installation's sources: "DeskAddin.ini" and "DesktopAddins" in the installation folder.
  static AddinSources AtStart(BOOL switchedOff);
};

class CAddinManagerCore {
 public:
  CAddinManagerCore() = default;
  ~CAddinManagerCore();
  CAddinManagerCore(const CAddinManagerCore&) = delete;
  CAddinManagerCore& operator=(const CAddinManagerCore&) = delete;

  void SetSources(const AddinSources& sources) { m_sources = sources; }

  // Holds the application, collects and loads the add-ins; the number of registered commands (0
  // when add-ins are switched off).
  int LoadAddins(IDispatch* application, int firstCommandId);
  // Each loaded add-in is told to uninitialise and released with its commands; then the
  // application is released.
  void UnloadAddins();
  HRESULT GetApplication(IDispatch** out) const;

  // The class id texts collected, in order (one record each).
  std::vector<CString> CollectClassIds() const;

  BOOL RegisterCommand(LONG cookie, LPCSTR name, IUnknown* object, LONG* outId);
  BOOL SetCommandDetails(int id, int bitmapKind, HINSTANCE module, UINT bitmapId, LPCSTR bitmapFile,
                         LPCSTR text, int supportedApps);
  BOOL SetCommandEnable(int id, DWORD creator, int enable);
  BOOL SetCommandContextTexts(int id, DWORD creator, LPCSTR selectedText, LPCSTR unselectedText);
  int GetCommandEnable(int id, DWORD creator) const;
  int GetSupportedApps(int id) const;
  BOOL GetStatusText(int id, CString& out) const;
  BOOL GetToolTip(int id, CString& out) const;
  // Calls the command's OnCommand inside a guard: S_OK answers TRUE; `threw` tells whether an
  // exception came out of it.
  BOOL CallCommand(int id, BOOL* threw);
  void RemoveCommands(CAddinRecord& record);

  // The per-user "EnableContextMenu" switch (default on).
  BOOL ContextMenuEnabled() const;

  const CAddinCommand* FindCommand(int id) const;
  const std::map<int, std::unique_ptr<CAddinCommand>>& GetCommands() const { return m_commands; }
  const std::vector<std::unique_ptr<CAddinRecord>>& GetAddins() const { return m_addins; }
  // Commands now registered that have a bitmap / a menu text (they fall when add-ins go).
  int GetButtonCount() const;
  int GetMenuItemCount() const;

 private:
  BOOL AddinsSwitchedOff() const;
  void CollectFromIni(std::vector<CString>& ids) const;
  void CollectFromFolder(const CString& folder, std::vector<CString>& ids) const;
  void CollectFromGroup(HKEY root, const CString& keyPath, std::vector<CString>& ids) const;
  CString AddinsFolder() const;
  void LoadRecord(CAddinRecord& record);
  void DropRecord(CAddinRecord& record);
  CAddinRecord* FindRecord(LONG cookie);
  CAddinCommand* Find(int id);

  AddinSources m_sources;
  std::map<int, std::unique_ptr<CAddinCommand>> m_commands;
  std::vector<std::unique_ptr<CAddinRecord>> m_addins;
  CComPtr<IDispatch> m_application;
  int m_nextCommandId = ADDIN_FIRST_COMMAND_ID;
  LONG m_nextCookie = 1;
};

// The class id an add-in library in the add-ins folder names in its version record ("AddinClsid",
// else a "Comments" value that is a class id); empty for a file that is not one of our shared
// libraries, has no version record or names no class id.
CString AddinClassIdOfFile(const CString& path);
