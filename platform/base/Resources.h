// Resources without drawing: tables compiled into each module, found through its module handle.
//
// A module (program, library, plug-in or language library) defines one or more
// skarn::res::Table objects and registers each with SKARN_RESOURCES(table) in one of its source
// files. Registration happens when the module is loaded and is keyed by the module itself (the
// object file that holds the table), so FindResource/LoadString on its HMODULE find it. See
// README.md for the table format. Images are raw file bytes (PNG); decoding is platform/ui's.
//
// The current resource handle is the module that string, dialog, menu and bitmap lookups of the
// class-library framework use by default (a language library replaces it): skarn::Resources::
// current()/setCurrent(); it starts as the program's module.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace skarn::res {

// A resource type or name: a number (as MAKEINTRESOURCE) or a text (matched without regard to
// case; "#123" asked for by text means the number 123).
struct Id {
  WORD number = 0;
  const char* text = nullptr;
  constexpr Id(int n) : number(static_cast<WORD>(n)) {}
  constexpr Id(const char* t) : text(t) {}
};

// Resource types by number (the RT_ values).
namespace type {
constexpr WORD cursor = 1, bitmap = 2, icon = 3, menu = 4, dialog = 5, string = 6, accelerator = 9,
               rcdata = 10, groupCursor = 12, groupIcon = 14, version = 16, html = 23, manifest = 24,
               dlgInit = 240, toolbar = 241;
}

struct String {
  UINT id;
  const char* text;  // UTF-8
};

struct Resource {
  Id type;
  Id name;
  const void* data;
  size_t size;
};

struct Table {
  std::span<const String> strings;
  std::span<const Resource> resources;
};

// A resource whose data is a whole object or array (a dialog template, an accelerator array,
// embedded bytes).
template <class T>
constexpr Resource resource(Id type, Id name, const T& object) {
  return Resource{type, name, &object, sizeof(T)};
}

// Enters a table for the module that holds it while the registrar lives (use SKARN_RESOURCES).
class Registrar {
 public:
  explicit Registrar(const Table& table);
  ~Registrar();
  Registrar(const Registrar&) = delete;
  Registrar& operator=(const Registrar&) = delete;

 private:
  const Table& m_table;
};

}  // namespace skarn::res

#define SKARN_RESOURCES_JOIN2(a, b) a##b
#define SKARN_RESOURCES_JOIN(a, b) SKARN_RESOURCES_JOIN2(a, b)
#define SKARN_RESOURCES(table)                                                                  \
  namespace {                                                                                   \
  const ::skarn::res::Registrar SKARN_RESOURCES_JOIN(skarnResourceRegistrar_, __LINE__){table}; \
  }

namespace skarn {

class Resources {
 public:
  static HINSTANCE current();
  static void setCurrent(HINSTANCE module);
  // The text of string `id` of a module (NULL: the program), whole; nothing when missing or empty.
  static std::optional<std::string_view> string(HINSTANCE module, UINT id);
};

}  // namespace skarn

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)

// FindResource takes the name before the type; FindResourceEx the type before the name and a
// language, which is not used (a language library is a module of its own). A module without
// tables gives ERROR_RESOURCE_DATA_NOT_FOUND, a missing type ERROR_RESOURCE_TYPE_NOT_FOUND, a
// missing name ERROR_RESOURCE_NAME_NOT_FOUND. RT_VERSION 1 is the module's version block (see
// VersionInfo.h) unless its table has one. String tables are read with LoadString only.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's data; stays valid while the module is loaded. LockResource returns it.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData);
// Copies string `id` into `buffer` (at most bufferMax - 1 bytes, never cutting a character,
// always NUL-terminated) and returns the number of bytes copied; 0 when the string is missing or
// empty (buffer emptied) or there is no room.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);

inline HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return FindResource(module, name, type);
}
inline HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return FindResourceEx(module, type, name, language);
}
inline int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  return LoadString(module, id, buffer, bufferMax);
}
