/*
 * Keeps a process-wide table that gives our own HMODULE values to objects the dynamic linker has
 * mapped, and implements the Windows module calls over dlopen. Each entry ties a handle to a
 * dlopen handle, the linker's link_map and a file, and can be found by handle or by link_map.
 * LoadLibraryEx counts references and runs DllMain, and FreeLibrary undoes both. GetModuleHandle,
 * fromAddress and program enter objects already present as pinned entries without counting. The
 * table is only touched under its recursive mutex, which DllMain, called while it is held, can
 * take again on the same thread.
 */
#include "platform/base/ModuleTable.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/AsciiLower.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleLocator.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

using DllMainFunction = BOOL (*)(HINSTANCE, DWORD, LPVOID);

struct Module {
  HMODULE handle = nullptr;
  // For loaded entries, the dlopen reference of the first load. For pinned ones, an RTLD_NOLOAD
  // reference or the program's handle.
  void* dl = nullptr;
  const link_map* map = nullptr;
  fs::path file;
  int loads = 0;        // LoadLibrary references not yet freed; each holds one dlopen reference
  bool pinned = false;  // in the process without LoadLibrary: never unloaded by us
  // Set only after DllMain accepted DLL_PROCESS_ATTACH, so only such modules get
  // DLL_PROCESS_DETACH.
  bool attached = false;
};

struct Table {
  std::recursive_mutex mutex;
  std::map<uintptr_t, Module> modules;  // by handle value
  // Keys start here and step by 0x10000 (0x10000000, 0x10010000, …) and are never reused. A handle
  // at or above a saved value of next was therefore added after that point.
  uintptr_t next = 0x10000000;
  // Files of the libraries LoadLibrary loaded and FreeLibrary released: one can stay in the
  // process after its release (another holder keeps it mapped) and be entered again, pinned.
  std::set<fs::path> released;
};

Table& table() {
  static Table t;
  return t;
}

void* programDl() {
  // The main program's handle, taken once and never closed.
  static void* dl = ::dlopen(nullptr, RTLD_LAZY);
  return dl;
}

const link_map* mapOf(void* dl) {
  link_map* map = nullptr;
  return dl && ::dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

fs::path fileOf(const link_map* map) {
  // The program's own link_map has an empty name, so its file comes from /proc/self/exe. Other
  // names are canonicalised, keeping the raw name when that fails.
  if (map == mapOf(programDl()) || !map->l_name || !*map->l_name) return ModuleLocator::programFile();
  std::error_code ec;
  fs::path p = fs::canonical(map->l_name, ec);
  return ec ? fs::path(map->l_name) : p;
}

Module* find(Table& t, HMODULE handle) {
  auto it = t.modules.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.modules.end() ? nullptr : &it->second;
}

Module* findByMap(Table& t, const link_map* map) {
  for (auto& [key, m] : t.modules)
    if (m.map == map) return &m;
  return nullptr;
}

Module& add(Table& t, const link_map* map, void* dl, bool pinned) {
  uintptr_t key = t.next;
  t.next += 0x10000;
  Module& m = t.modules[key];
  m.handle = reinterpret_cast<HMODULE>(key);
  m.dl = dl;
  m.map = map;
  m.file = fileOf(map);
  m.pinned = pinned;
  return m;
}

// The table entry of an object already in the process (entered, pinned, when new).
Module& entryFor(Table& t, const link_map* map) {
  if (Module* m = findByMap(t, map)) return *m;
  // RTLD_NOLOAD takes a reference to an object already mapped without loading anything. A pinned
  // entry keeps loads at 0, so FreeLibrary never unloads it.
  void* dl = map == mapOf(programDl()) ? programDl() : ::dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  return add(t, map, dl, true);
}

// A symbol defined by the module itself (not one of the libraries it uses).
void* ownSymbol(const Module& m, const char* name) {
  ::dlerror();
  // dlsym also searches the module's dependencies. dladdr1 finds which object the symbol lies in,
  // and a symbol from any other object is refused.
  void* p = ::dlsym(m.dl, name);
  if (!p) return nullptr;
  Dl_info info{};
  link_map* where = nullptr;
  if (::dladdr1(p, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) == 0 || where != m.map)
    return nullptr;
  return p;
}

// "Agendo" -> "agendo.dll", "Name." -> "name", for comparing with Windows names.
std::string normalisedName(std::string_view name) {
  std::string n = asciiLower(name);
  if (!n.empty() && n.back() == '.') {
    n.pop_back();
  } else if (n.find('.') == std::string::npos) {
    n += ".dll";
  }
  return n;
}

const link_map* loadedObject(std::string_view name) {
  // A name with a folder is resolved to one file and compared by canonical path. A bare name is
  // compared with each object's Windows name, for example libAgendo.so as "agendo.dll". A name
  // ending in ".exe" is located as a program.
  bool withFolder = name.find_first_of("\\/:") != std::string_view::npos;
  std::optional<fs::path> wantedFile;
  if (withFolder) {
    wantedFile = asciiLower(name).ends_with(".exe") ? ModuleLocator::findProgram(name)
                                                    : ModuleLocator::findLibrary(name);
    if (!wantedFile) return nullptr;
    std::error_code ec;
    if (auto c = fs::canonical(*wantedFile, ec); !ec) wantedFile = c;
  }
  std::string wantedName = normalisedName(name);
  // Walks the linker's list of objects from the program's entry onward.
  for (const link_map* map = mapOf(programDl()); map; map = map->l_next) {
    fs::path file = fileOf(map);
    if (withFolder ? file == *wantedFile : asciiLower(ModuleLocator::windowsNameOf(file)) == wantedName)
      return map;
  }
  return nullptr;
}

HMODULE failModule(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

HMODULE ModuleTable::fromAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // A null address, or one outside any mapped object, yields no handle.
  if (!address || ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
    return nullptr;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return entryFor(t, map).handle;
}

HMODULE ModuleTable::program() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return entryFor(t, mapOf(programDl())).handle;
}

const void* ModuleTable::linkMap(HMODULE module) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Module* m = find(t, module);
  return m ? m->map : nullptr;
}

std::optional<fs::path> ModuleTable::file(HMODULE module) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Module* m = find(t, module);
  return m ? std::optional<fs::path>(m->file) : std::nullopt;
}

}  // namespace skarn

using skarn::Module;

HMODULE LoadLibrary(LPCSTR fileName) {
  return LoadLibraryEx(fileName, nullptr, 0);
}

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE, DWORD flags) {
  if (!fileName || !*fileName) return skarn::failModule(ERROR_INVALID_PARAMETER);
  auto path = skarn::ModuleLocator::findLibrary(fileName);
  if (!path) return skarn::failModule(ERROR_MOD_NOT_FOUND);
  uintptr_t firstNewHandle;
  {
    auto& t = skarn::table();
    std::lock_guard lock(t.mutex);
    // Saved before dlopen: an entry whose handle is at least this value was added while this call
    // was loading, for example by the module's constructors.
    firstNewHandle = t.next;
  }
  // RTLD_NOW resolves every symbol now, so unresolved ones fail here. RTLD_LOCAL keeps the
  // module's symbols out of other objects' lookups.
  void* dl = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* why = ::dlerror();
    OutputDebugString((std::string("LoadLibrary: ") + (why ? why : "?") + "\n").c_str());
    // Only the linker's "cannot open" message is reported as not found; any other failure is
    // reported as a bad format.
    bool missing = why && std::strstr(why, "cannot open shared object file");
    return skarn::failModule(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
  }
  auto& t = skarn::table();
  std::lock_guard lock(t.mutex);
  const link_map* map = skarn::mapOf(dl);
  // dlopen of a file already mapped returns the same object, so an existing entry is either a
  // repeat load or a pinned entry.
  Module* existing = skarn::findByMap(t, map);
  // The module's own start-up code may have asked for its handle while this call was loading it;
  // or a released module that stayed mapped was asked for its handle since (a late call into one
  // of its objects). Either entry is this load's, with its DllMain and its unloading.
  const bool enteredDuringLoad = existing && existing->pinned && existing->loads == 0 &&
                                 (reinterpret_cast<uintptr_t>(existing->handle) >= firstNewHandle ||
                                  t.released.count(existing->file) > 0);
  // The entry's NOLOAD reference is dropped and this load's reference takes its place. Unpinned,
  // the entry can be unloaded by FreeLibrary.
  if (enteredDuringLoad) {
    ::dlclose(existing->dl);
    existing->dl = dl;
    existing->pinned = false;
  }
  Module& m = existing ? *existing : skarn::add(t, map, dl, false);
  ++m.loads;
  HMODULE handle = m.handle;
  // DllMain runs only when this call makes the entry a loaded one; repeat loads and the two
  // data-only flags skip it.
  bool runDllMain =
      (!existing || enteredDuringLoad) && !(flags & (LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES));
  if (runDllMain) {
    if (auto dllMain = reinterpret_cast<skarn::DllMainFunction>(skarn::ownSymbol(m, "DllMain"))) {
      // On refusal the entry is erased and this load's reference closed, so the handle is no
      // longer valid.
      if (!dllMain(handle, DLL_PROCESS_ATTACH, nullptr)) {
        t.modules.erase(reinterpret_cast<uintptr_t>(handle));
        ::dlclose(dl);
        return skarn::failModule(ERROR_DLL_INIT_FAILED);
      }
      // The entry is looked up again because DllMain may have called back into these functions and
      // changed the table.
      if (Module* again = skarn::find(t, handle)) again->attached = true;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FreeLibrary(HMODULE module) {
  auto& t = skarn::table();
  std::lock_guard lock(t.mutex);
  Module* m = skarn::find(t, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (m->loads == 0) return TRUE;  // a module we did not load: nothing to release
  void* dl = m->dl;
  // A pinned entry loses its counted references but stays in the table.
  const bool unload = --m->loads == 0 && !m->pinned;
  if (unload && m->attached) {
    if (auto dllMain = reinterpret_cast<skarn::DllMainFunction>(skarn::ownSymbol(*m, "DllMain")))
      dllMain(module, DLL_PROCESS_DETACH, nullptr);
  }
  // The entry outlives the module's own clean-up code, which may still ask for its handle.
  ::dlclose(dl);
  if (unload) {
    // A later LoadLibraryEx uses this to take over a pinned entry made for the file while it
    // stayed mapped.
    t.released.insert(m->file);
    t.modules.erase(reinterpret_cast<uintptr_t>(module));
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!procName) return reinterpret_cast<FARPROC>(skarn::failModule(ERROR_INVALID_PARAMETER));
  auto& t = skarn::table();
  std::lock_guard lock(t.mutex);
  Module* m = skarn::find(t, module);
  if (!m) return reinterpret_cast<FARPROC>(skarn::failModule(ERROR_INVALID_HANDLE));
  // An ordinal is a small integer passed as the pointer: ordinal 7 looks up "Ordinal7".
  std::string name = IS_INTRESOURCE(procName)
                         ? "Ordinal" + std::to_string(reinterpret_cast<ULONG_PTR>(procName))
                         : std::string(procName);
  void* p = skarn::ownSymbol(*m, name.c_str());
  if (!p) return reinterpret_cast<FARPROC>(skarn::failModule(ERROR_PROC_NOT_FOUND));
  return reinterpret_cast<FARPROC>(p);
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
  auto file = skarn::ModuleTable::file(module ? module : skarn::ModuleTable::program());
  if (!file) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string path = skarn::ModuleLocator::windowsPathOf(*file);
  // The module is looked up before the buffer is checked, so an unknown module reports not found
  // even with no buffer.
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The path fits only with room for its NUL: a 10-byte path needs size 11.
  if (path.size() < size) {
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls before a lead byte and no
  // character is split.
  size_t cut = size - 1;
  while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
  std::memcpy(fileName, path.data(), cut);
  fileName[cut] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) return skarn::ModuleTable::program();
  const link_map* map = skarn::loadedObject(moduleName);
  if (!map) return skarn::failModule(ERROR_MOD_NOT_FOUND);
  auto& t = skarn::table();
  std::lock_guard lock(t.mutex);
  return skarn::entryFor(t, map).handle;
}

BOOL GetModuleHandleEx(DWORD flags, LPCSTR moduleName, HMODULE* module) {
  // Of flags, only the FROM_ADDRESS bit is read; the pointer is then taken as an address rather
  // than a name.
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                ? skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(moduleName))
                : GetModuleHandle(moduleName);
  if (!*module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}
