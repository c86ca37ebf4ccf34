/*
 * Finds, loads and unloads the desktop's add-ins and keeps the commands they register.
 * CollectClassIds gathers class-id texts from the ini file, the add-ins folder (and its family
 * sub-folder) and the per-user and per-machine registry groups, in that order. LoadAddins turns
 * each text into a CAddinRecord with a new cookie, then creates each add-in through COM and
 * initialises it; a failing add-in is dropped with its commands. Registered commands live in
 * m_commands keyed by id, and each record also lists its ids so that dropping it removes them.
 * Every call into add-in code runs inside Guarded, so an exception becomes a failure.
 */
#include "deskapp/CAddinManagerCore.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/base/Files.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/Registry.h"
#include "platform/base/VersionInfo.h"
#include "platform/com/Activation.h"
#include "outside/tuvoui/FileFunctions.h"
#include "sharekit/CRegistryHelper.h"

namespace {

// Add-ins may be served by any kind of server: in-process, handler, local or remote.
constexpr DWORD kCreateContext =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr const char* kIniSection = "Desktop Addins";
constexpr const char* kAddinsKey = "Addins";
constexpr const char* kAllUsersGroup = "All Users";
// A class id value read from a version record fits 128 bytes with its terminator; a longer one is
// refused.
constexpr size_t kMaxClassIdText = 127;
// Longest command details text kept; SetCommandDetails cuts the text to this many characters
// before splitting it.
constexpr int kMaxDetailsText = 512;
// Longest context-menu text kept per creator.
constexpr int kMaxContextText = 32;

std::optional<CLSID> ParseClassId(const CString& text) {
  return skarn::com::GuidFromString(
      std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

CString UserAddinsKey() {
  return CString(QMX_USER_ROOT_KEY) + "\\" + kAddinsKey;
}

CString MachineAddinsKey() {
  return CString(QMX_MACHINE_ROOT_KEY) + "\\" + kAddinsKey;
}

// A REG_SZ value read as a number (REG_DWORD also taken); `fallback` when the key or value is missing.
int ReadNumber(HKEY root, const CString& keyPath, const char* name, int fallback) {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
  int value = fallback;
  char data[64] = {};
  // One byte less than the buffer, so the zero-filled buffer still ends in a terminator for atoi.
  DWORD type = 0, size = sizeof data - 1;
  if (::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size) == ERROR_SUCCESS) {
    // A REG_DWORD counts only when it is exactly four bytes; any other type or size keeps the
    // fallback.
    if (type == REG_DWORD && size == sizeof(DWORD))
      value = static_cast<int>(*reinterpret_cast<DWORD*>(data));
    else if (type == REG_SZ)
      value = std::atoi(data);
  }
  ::RegCloseKey(key);
  return value;
}

CString ReadText(HKEY root, const CString& keyPath, const char* name) {
  CString value;
  HKEY key = nullptr;
  if (::RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  CRegistryHelper().GetStringValue(key, name, value);
  ::RegCloseKey(key);
  return value;
}

bool IsLibraryName(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  // Case-insensitive, so "Tool.DLL" is taken as well.
  return lower.Right(4) == ".dll" || lower.Right(3) == ".so";
}

// Creates the add-in only to see whether its class answers IDesktopAddin, then releases it at
// once.
bool CanCreate(const CLSID& clsid) {
  IDesktopAddin* addin = nullptr;
  if (FAILED(::CoCreateInstance(clsid, nullptr, kCreateContext, __uuidof(IDesktopAddin),
                                reinterpret_cast<void**>(&addin))) ||
      !addin)
    return false;
  addin->Release();
  return true;
}

// Registers an add-in library through its DllRegisterServer; true when it answered S_OK.
bool RegisterLibrary(const CString& path) {
  HMODULE module = ::LoadLibrary(path);
  if (!module) return false;
  using RegisterServer = HRESULT (*)();
  auto registerServer = reinterpret_cast<RegisterServer>(::GetProcAddress(module, "DllRegisterServer"));
  HRESULT hr = E_FAIL;
  try {
    // Exceptions from the library's export are swallowed and leave hr at E_FAIL. S_FALSE also
    // counts as failure.
    if (registerServer) hr = registerServer();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  ::FreeLibrary(module);
  return hr == S_OK;
}

// Calls into an add-in; false when an exception came out.
template <class Call>
bool Guarded(Call call) {
  try {
    call();
    return true;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return false;
}

}  // namespace

AddinSources AddinSources::AtStart(BOOL switchedOff) {
  AddinSources sources;
  sources.switchedOff = switchedOff;
  CString folder;
  // Without a known installation folder there is no ini path and no default add-ins folder. For
  // example, "C:\App" gives the ini path "C:\App\DeskAddin.ini".
  if (AppGetInstalledDirectory(folder) && !folder.IsEmpty()) {
    sources.installDirectory = folder;
    if (folder.Right(1) != "\\") folder += "\\";
    sources.iniPath = folder + "DeskAddin.ini";
  }
  return sources;
}

CString AddinClassIdOfFile(const CString& path) {
  DWORD handle = 0;
  const DWORD size = ::GetFileVersionInfoSize(path, &handle);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfo(path, handle, size, block.data())) return {};
  void* translations = nullptr;
  UINT length = 0;
  if (!::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &translations, &length)) return {};
  const auto* pairs = static_cast<const WORD*>(translations);
  // The translation block holds WORD pairs of language and code page, and length is in bytes. For
  // example, 8 bytes is 4 words, so i takes the values 0 and 2. A trailing odd word is ignored.
  for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
    auto query = [&](const char* name) -> CString {
      CString sub;
      sub.Format("\\StringFileInfo\\%04x%04x\\%s", pairs[i], pairs[i + 1], name);
      void* value = nullptr;
      UINT chars = 0;
      if (!::VerQueryValue(block.data(), sub, &value, &chars) || !value) return {};
      return CString(static_cast<const char*>(value));
    };
    CString id = query("AddinClsid");
    // "Comments" is used only when "AddinClsid" is absent or empty, and then only if it parses as
    // a class id; otherwise the next translation is tried.
    if (id.IsEmpty()) {
      id = query("Comments");
      if (!ParseClassId(id)) continue;
    }
    // A class id that is too long is skipped for this translation only; a later translation can
    // still supply one.
    if (static_cast<size_t>(id.GetLength()) > kMaxClassIdText) continue;
    return id;
  }
  return {};
}

CAddinManagerCore::~CAddinManagerCore() {
  UnloadAddins();
}

// ---- Finding the add-ins --------------------------------------------------------------------------

BOOL CAddinManagerCore::AddinsSwitchedOff() const {
  // The checks run in order: the start-up switch, then the ini "EnableDesktopAddins", then the
  // per-user registry value. A missing value counts as on, and only an explicit 0 switches add-ins
  // off.
  if (m_sources.switchedOff) return TRUE;
  if (!m_sources.iniPath.IsEmpty() &&
      ::GetPrivateProfileInt(kIniSection, "EnableDesktopAddins", 1, m_sources.iniPath) == 0)
    return TRUE;
  return ReadNumber(HKEY_CURRENT_USER, UserAddinsKey(), "EnableDesktopAddins", 1) == 0;
}

BOOL CAddinManagerCore::ContextMenuEnabled() const {
  return ReadNumber(HKEY_CURRENT_USER, UserAddinsKey(), "EnableContextMenu", 1) != 0;
}

void CAddinManagerCore::CollectFromIni(std::vector<CString>& ids) const {
  if (m_sources.iniPath.IsEmpty()) return;
  const int count = static_cast<int>(::GetPrivateProfileInt(kIniSection, "Count", 0, m_sources.iniPath));
  // Reads keys Addin1 to AddinCount as written. Duplicates and empty entries are kept; LoadRecord
  // later skips any text that does not parse.
  for (int i = 1; i <= count; ++i) {
    CString key;
    key.Format("%s%d", "Addin", i);
    char text[64] = {};
    ::GetPrivateProfileString(kIniSection, key, "", text, sizeof text, m_sources.iniPath);
    ids.emplace_back(text);
  }
}

CString CAddinManagerCore::AddinsFolder() const {
  // The per-user setting wins over the per-machine one, and both win over the default
  // "DesktopAddins" folder under the installation directory.
  CString folder = ReadText(HKEY_CURRENT_USER, UserAddinsKey(), "DesktopAddinsDirectory");
  if (folder.IsEmpty()) folder = ReadText(HKEY_LOCAL_MACHINE, MachineAddinsKey(), "DesktopAddinsDirectory");
  if (folder.IsEmpty() && !m_sources.installDirectory.IsEmpty()) {
    folder = m_sources.installDirectory;
    if (folder.Right(1) != "\\") folder += "\\";
    folder += "DesktopAddins";
  }
  return folder;
}

// Only our own shared libraries that name an add-in class in their version record are taken; no
// other file of the folder is ever loaded.
void CAddinManagerCore::CollectFromFolder(const CString& folder, std::vector<CString>& ids) const {
  if (folder.IsEmpty()) return;
  CString base = folder;
  if (base.Right(1) != "\\" && base.Right(1) != "/") base += "\\";
  WIN32_FIND_DATA found{};
  HANDLE search = ::FindFirstFile(base + "*.*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<CString> files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsLibraryName(found.cFileName))
      files.emplace_back(found.cFileName);
  } while (::FindNextFile(search, &found));
  ::FindClose(search);
  // Sorting by case-sensitive name fixes the load order regardless of the order the file system
  // lists files in.
  std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  for (const CString& name : files) {
    const CString path = base + name;
    const CString id = AddinClassIdOfFile(path);
    const std::optional<CLSID> clsid = ParseClassId(id);
    if (!clsid) continue;
    // Class ids already collected, from the ini file or an earlier file, are skipped; the match is
    // on exact text, so case matters.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
    // A class that cannot be created yet gets one chance: the library is registered and creation
    // is tried again. If either step fails, the file is skipped.
    if (!CanCreate(*clsid) && !(RegisterLibrary(path) && CanCreate(*clsid))) continue;
    ids.push_back(id);
  }
}

void CAddinManagerCore::CollectFromGroup(HKEY root, const CString& keyPath, std::vector<CString>& ids) const {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD index = 0;; ++index) {
    char name[256] = {};
    DWORD length = sizeof name;
    // Stops at the first enumeration failure, including the normal end of the subkeys.
    if (::RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!ParseClassId(name)) continue;
    // The subkey is opened relative to the group key; a missing "Integrate" value counts as 1, so
    // only an explicit 0 excludes the add-in.
    if (ReadNumber(key, name, "Integrate", 1) == 0) continue;
    ids.emplace_back(name);
  }
  ::RegCloseKey(key);
}

std::vector<CString> CAddinManagerCore::CollectClassIds() const {
  std::vector<CString> ids;
  CollectFromIni(ids);
  const CString folder = AddinsFolder();
  CollectFromFolder(folder, ids);
  // The family sub-folder is searched after the main folder, so its duplicates of ids found there
  // are skipped.
  if (!m_sources.family.IsEmpty() && !folder.IsEmpty())
    CollectFromFolder(folder + "\\" + m_sources.family, ids);
  std::vector<CString> groups{kAllUsersGroup};
  groups.insert(groups.end(), m_sources.extraGroups.begin(), m_sources.extraGroups.end());
  // "All Users" always comes first, then the extra groups; for each group the per-user key is read
  // before the per-machine one. Ids from the registry are not checked against earlier sources.
  for (const CString& group : groups) {
    CollectFromGroup(HKEY_CURRENT_USER, UserAddinsKey() + "\\" + group, ids);
    CollectFromGroup(HKEY_LOCAL_MACHINE, MachineAddinsKey() + "\\" + group, ids);
  }
  return ids;
}

// ---- Loading and unloading ------------------------------------------------------------------------

int CAddinManagerCore::LoadAddins(IDispatch* application, int firstCommandId) {
  // The application and first command id are kept even when add-ins are switched off, so
  // GetApplication still answers then.
  m_application = application;
  m_nextCommandId = firstCommandId;
  if (AddinsSwitchedOff()) return 0;
  // All records are created, each with its own increasing cookie, before any add-in is loaded.
  for (const CString& id : CollectClassIds()) {
    auto record = std::make_unique<CAddinRecord>();
    record->classId = id;
    record->cookie = m_nextCookie++;
    m_addins.push_back(std::move(record));
  }
  for (size_t i = 0; i < m_addins.size(); ++i) LoadRecord(*m_addins[i]);
  // Counts only the commands left after failed add-ins were dropped.
  return static_cast<int>(m_commands.size());
}

void CAddinManagerCore::LoadRecord(CAddinRecord& record) {
  const std::optional<CLSID> clsid = ParseClassId(record.classId);
  if (!clsid) return;
  IDesktopAddin* addin = nullptr;
  if (FAILED(::CoCreateInstance(*clsid, nullptr, kCreateContext, __uuidof(IDesktopAddin),
                                reinterpret_cast<void**>(&addin))) ||
      !addin)
    return;
  record.addin.Attach(addin);
  // Marked loaded as soon as the object exists, so a later failure goes through DropRecord.
  record.loaded = TRUE;
  LONG version = 0;
  if (!Guarded([&] { record.addin->GetFrameworkVersion(&version); })) {
    DropRecord(record);
    return;
  }
  LONG success = 0;
  HRESULT hr = E_FAIL;
  if (!Guarded([&] {
        hr =
            record.addin->OnInitialize(m_application, record.cookie, DESKTOP_ADDIN_HOST_VERSION, 0, &success);
      }) ||
      hr != S_OK || success == 0)
    DropRecord(record);
}

void CAddinManagerCore::DropRecord(CAddinRecord& record) {
  // Commands go first so that m_commands never holds an entry whose add-in is released.
  RemoveCommands(record);
  record.addin.Release();
  record.loaded = FALSE;
}

void CAddinManagerCore::UnloadAddins() {
  for (auto& record : m_addins) {
    // Records already dropped, or never created, are not told to uninitialise.
    if (!record->loaded) continue;
    Guarded([&] { record->addin->OnUninitialize(); });
    DropRecord(*record);
  }
  // Clearing empties all state, so a later LoadAddins starts from nothing except the cookie
  // counter, which keeps counting.
  m_addins.clear();
  m_commands.clear();
  m_application.Release();
}

HRESULT CAddinManagerCore::GetApplication(IDispatch** out) const {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // E_UNEXPECTED before LoadAddins and after UnloadAddins; on success the caller receives its own
  // reference.
  if (!m_application) return E_UNEXPECTED;
  *out = m_application;
  (*out)->AddRef();
  return S_OK;
}

// ---- Commands -------------------------------------------------------------------------------------

CAddinRecord* CAddinManagerCore::FindRecord(LONG cookie) {
  for (auto& record : m_addins)
    if (record->cookie == cookie && record->tag == CAddinRecord::kTag) return record.get();
  return nullptr;
}

CAddinCommand* CAddinManagerCore::Find(int id) {
  auto it = m_commands.find(id);
  return it == m_commands.end() ? nullptr : it->second.get();
}

const CAddinCommand* CAddinManagerCore::FindCommand(int id) const {
  auto it = m_commands.find(id);
  return it == m_commands.end() ? nullptr : it->second.get();
}

// A command must offer IDesktopCommand (it is what running it calls), and its id must stay inside the
// range the frame routes.
BOOL CAddinManagerCore::RegisterCommand(LONG cookie, LPCSTR name, IUnknown* object, LONG* outId) {
  CAddinRecord* record = FindRecord(cookie);
  if (!record || !object || !outId) return FALSE;
  // Ids only increase and are never reused, so once the counter passes ADDIN_LAST_COMMAND_ID no
  // further command can register until a new LoadAddins resets it.
  if (m_nextCommandId > ADDIN_LAST_COMMAND_ID) return FALSE;
  CComPtr<IDesktopCommand> command;
  IDesktopCommand* raw = nullptr;
  // QueryInterface runs in add-in code, so it is guarded; a missing interface and an exception
  // both refuse the registration.
  if (!Guarded([&] { object->QueryInterface(__uuidof(IDesktopCommand), reinterpret_cast<void**>(&raw)); }) ||
      !raw)
    return FALSE;
  command.Attach(raw);
  auto entry = std::make_unique<CAddinCommand>();
  entry->name = name ? name : "";
  // The id is handed out only after every check has passed, so a refused registration uses no id.
  entry->id = m_nextCommandId++;
  entry->command = command;
  record->commandIds.push_back(entry->id);
  *outId = entry->id;
  m_commands.emplace(entry->id, std::move(entry));
  return TRUE;
}

BOOL CAddinManagerCore::SetCommandDetails(int id, int bitmapKind, HINSTANCE module, UINT bitmapId,
                                          LPCSTR bitmapFile, LPCSTR text, int supportedApps) {
  CAddinCommand* command = Find(id);
  if (!command) return FALSE;
  // Splits on tabs into menu, status and tooltip text. For example, "Open\tOpens it\tOpen file"
  // fills all three. A third tab ends the split, and missing parts stay empty.
  CString details = CString(text ? text : "").Left(kMaxDetailsText);
  CString parts[3];
  int part = 0;
  for (int i = 0; i < details.GetLength(); ++i) {
    if (details[i] == '\t') {
      if (++part == 3) break;
      continue;
    }
    parts[part] += details[i];
  }
  command->menuText = parts[0];
  command->statusText = parts[1];
  command->toolTip = parts[2];
  command->bitmapKind = bitmapKind;
  command->module = module;
  command->bitmapId = bitmapId;
  command->bitmapFile = bitmapFile ? bitmapFile : "";
  command->supportedApps = supportedApps;
  return TRUE;
}

BOOL CAddinManagerCore::SetCommandEnable(int id, DWORD creator, int enable) {
  CAddinCommand* command = Find(id);
  if (!command) return FALSE;
  // Kept per creator; a later call for the same creator overwrites the earlier value.
  command->enableStates[creator] = enable;
  return TRUE;
}

BOOL CAddinManagerCore::SetCommandContextTexts(int id, DWORD creator, LPCSTR selectedText,
                                               LPCSTR unselectedText) {
  CAddinCommand* command = Find(id);
  if (!command) return FALSE;
  // Cut to kMaxContextText characters of the narrow text.
  command->selectedTexts[creator] = CString(selectedText ? selectedText : "").Left(kMaxContextText);
  command->unselectedTexts[creator] = CString(unselectedText ? unselectedText : "").Left(kMaxContextText);
  return TRUE;
}

int CAddinManagerCore::GetCommandEnable(int id, DWORD creator) const {
  const CAddinCommand* command = FindCommand(id);
  if (!command) return 0;
  auto it = command->enableStates.find(creator);
  // A creator with no stored state reads as 0, the same as an unknown command.
  return it == command->enableStates.end() ? 0 : it->second;
}

int CAddinManagerCore::GetSupportedApps(int id) const {
  const CAddinCommand* command = FindCommand(id);
  return command ? command->supportedApps : 0;
}

BOOL CAddinManagerCore::GetStatusText(int id, CString& out) const {
  const CAddinCommand* command = FindCommand(id);
  out = command ? command->statusText : CString();
  // TRUE only when the command exists and has a non-empty status text.
  return !out.IsEmpty();
}

BOOL CAddinManagerCore::GetToolTip(int id, CString& out) const {
  const CAddinCommand* command = FindCommand(id);
  out = command ? command->toolTip : CString();
  return !out.IsEmpty();
}

BOOL CAddinManagerCore::CallCommand(int id, BOOL* threw) {
  if (threw) *threw = FALSE;
  CAddinCommand* command = Find(id);
  if (!command || !command->command) return FALSE;
  CComPtr<IDesktopCommand> keep = command->command;  // the command may unregister itself meanwhile
  HRESULT hr = E_FAIL;
  // An exception sets threw and returns FALSE; a return other than S_OK returns FALSE without
  // setting threw.
  if (!Guarded([&] { hr = keep->OnCommand(); })) {
    if (threw) *threw = TRUE;
    return FALSE;
  }
  return hr == S_OK;
}

void CAddinManagerCore::RemoveCommands(CAddinRecord& record) {
  for (int id : record.commandIds) m_commands.erase(id);
  record.commandIds.clear();
}

int CAddinManagerCore::GetButtonCount() const {
  // Counts commands that have any bitmap source, resource or file.
  return static_cast<int>(std::count_if(m_commands.begin(), m_commands.end(), [](const auto& c) {
    return c.second->bitmapKind != ADDIN_BITMAP_NONE;
  }));
}

int CAddinManagerCore::GetMenuItemCount() const {
  return static_cast<int>(std::count_if(m_commands.begin(), m_commands.end(),
                                        [](const auto& c) { return !c.second->menuText.IsEmpty(); }));
}
