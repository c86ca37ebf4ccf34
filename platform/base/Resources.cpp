/*
 * Keeps, for each loaded module, the resource tables its registrars entered, and answers the
 * Windows-style resource calls from them. A registrar keys its table by the link map of the object
 * holding it. A lookup turns an HMODULE into the same link map through ModuleTable and scans that
 * module's tables in the order they were entered. A version block for RT_VERSION 1 is built from
 * the module file's version record on first need and kept for the process's life. One mutex guards
 * both maps, while the current resource handle is a separate atomic.
 */
#include "platform/base/Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/VersionInfo.h"

namespace skarn {
namespace {

using res::Id;
using res::Resource;
using res::Table;

// A version block made from a module's version record, kept while the process runs.
struct VersionResource {
  std::vector<BYTE> block;
  // data and size are filled in from block once it is built; the object sits behind a unique_ptr
  // so the Resource handed out as an HRSRC never moves.
  Resource resource{res::type::version, 1, nullptr, 0};
};

struct Registry {
  std::mutex mutex;
  // Lookups take the first match, so an earlier-entered table wins over a later one with the same
  // type and name.
  std::map<const void*, std::vector<const Table*>> tables;  // by the module's link map
  std::map<HMODULE, std::unique_ptr<VersionResource>> versions;
  std::atomic<HINSTANCE> current{nullptr};
};

Registry& registry() {
  static Registry r;
  return r;
}

// dladdr1 with RTLD_DL_LINKMAP yields the link map of the object containing the address, or
// nullptr when no loaded object holds it.
const void* linkMapHolding(const void* address) {
  Dl_info info{};
  void* map = nullptr;
  return ::dladdr1(address, &info, &map, RTLD_DL_LINKMAP) != 0 ? map : nullptr;
}

// Equal only when both strings end together: "ab" against "abc" stops with NUL facing 'c' and
// fails.
bool equalsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// A number, given by MAKEINTRESOURCE or as "#5" (atoi gives 5), matches only a numbered Id; text
// matches only a text Id.
bool matches(const Id& id, LPCSTR wanted) {
  if (IS_INTRESOURCE(wanted))
    return id.text == nullptr && id.number == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  if (wanted[0] == '#') return id.text == nullptr && id.number == static_cast<WORD>(std::atoi(wanted + 1));
  return id.text != nullptr && equalsNoCase(id.text, wanted);
}

// Returns a copy so callers scan the tables without holding the mutex.
std::vector<const Table*> tablesOf(HMODULE module) {
  const void* map = ModuleTable::linkMap(module);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.tables.find(map);
  return it == r.tables.end() ? std::vector<const Table*>{} : it->second;
}

const Resource* versionResource(HMODULE module) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    if (auto it = r.versions.find(module); it != r.versions.end()) return &it->second->resource;
  }
  // The file is read outside the lock; if two threads race, the first to store wins and the
  // other's block is dropped, so every caller gets the same Resource.
  auto file = ModuleTable::file(module);
  auto values = file ? VersionRecord::read(*file) : std::nullopt;
  if (!values) return nullptr;
  auto made = std::make_unique<VersionResource>();
  made->block = VersionRecord::block(*values);
  made->resource.data = made->block.data();
  made->resource.size = made->block.size();
  std::lock_guard lock(r.mutex);
  auto& slot = r.versions[module];
  if (!slot) slot = std::move(made);
  return &slot->resource;
}

bool isVersionOne(LPCSTR name, LPCSTR type) {
  return matches(Id(res::type::version), type) && matches(Id(1), name);
}

HMODULE orProgram(HMODULE module) {
  return module ? module : ModuleTable::program();
}

}  // namespace

namespace res {

Registrar::Registrar(const Table& table) : m_table(table) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.tables[linkMapHolding(&m_table)].push_back(&m_table);
}

Registrar::~Registrar() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.tables.find(linkMapHolding(&m_table));
  if (it == r.tables.end()) return;
  // A table entered more than once (a test enters one its program holds already) stays entered
  // until its last registrar goes: each takes away its own entry only.
  auto& entered = it->second;
  // Searching from the back removes the newest duplicate; next(own).base() is the forward iterator
  // at that same element.
  if (auto own = std::find(entered.rbegin(), entered.rend(), &m_table); own != entered.rend())
    entered.erase(std::next(own).base());
  if (entered.empty()) r.tables.erase(it);
}

}  // namespace res

HINSTANCE Resources::current() {
  HINSTANCE h = registry().current.load();
  return h ? h : ModuleTable::program();
}

void Resources::setCurrent(HINSTANCE module) {
  registry().current.store(module);
}

std::optional<std::string_view> Resources::string(HINSTANCE module, UINT id) {
  for (const Table* t : tablesOf(orProgram(module)))
    for (const auto& s : t->strings)
      if (s.id == id && s.text && *s.text) return std::string_view(s.text);
  return std::nullopt;
}

}  // namespace skarn

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  module = skarn::orProgram(module);
  if (!skarn::ModuleTable::linkMap(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto tables = skarn::tablesOf(module);
  bool typeFound = false;
  for (const skarn::res::Table* t : tables) {
    for (const auto& r : t->resources) {
      if (!skarn::matches(r.type, type)) continue;
      typeFound = true;
      if (skarn::matches(r.name, name)) return reinterpret_cast<HRSRC>(const_cast<skarn::res::Resource*>(&r));
    }
  }
  if (skarn::isVersionOne(name, type)) {
    if (const auto* v = skarn::versionResource(module))
      return reinterpret_cast<HRSRC>(const_cast<skarn::res::Resource*>(v));
  }
  // No tables at all outranks the type check; a type seen but no name matching gives the name
  // error.
  SetLastError(tables.empty() ? ERROR_RESOURCE_DATA_NOT_FOUND
               : typeFound    ? ERROR_RESOURCE_NAME_NOT_FOUND
                              : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD) {
  return FindResource(module, name, type);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<void*>(reinterpret_cast<const skarn::res::Resource*>(resource)->data);
}

LPVOID LockResource(HGLOBAL resourceData) {
  return resourceData;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(reinterpret_cast<const skarn::res::Resource*>(resource)->size);
}

// Nothing is freed: the data belongs to static tables or to process-long version blocks.
BOOL FreeResource(HGLOBAL) {
  return FALSE;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto text = skarn::Resources::string(module, id);
  if (!text) {
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // With bufferMax 4 and "abé" (é as two bytes), n starts at 3, lands on a continuation byte and
  // backs up to 2, copying "ab".
  size_t n = std::min(text->size(), static_cast<size_t>(bufferMax - 1));
  // Never cut a UTF-8 character: back up to the start of the one that does not fit.
  if (n < text->size())
    while (n > 0 && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
