// Objects kept in a file of their own (shortcut files): IPersist and IPersistFile.
#pragma once

#include "platform/com/Stream.h"
#include "platform/com/Unknown.h"

// Access modes of IPersistFile::Load (with those of Stream.h).
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_CREATE = 0x00001000;

constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);

struct IPersist : public IUnknown {
  SKARN_IID("0000010C-0000-0000-C000-000000000046");
  STDMETHOD(GetClassID)(CLSID* pClassID) PURE;

 protected:
  ~IPersist() = default;
};

struct IPersistFile : public IPersist {
  SKARN_IID("0000010B-0000-0000-C000-000000000046");
  // S_OK when changed since the last save, S_FALSE otherwise.
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) PURE;
  // A null name saves to the current file; fRemember makes the name the current file.
  STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) PURE;
  STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) PURE;
  // The current file's name (CoTaskMemAlloc; the caller frees it), S_FALSE with a default name
  // when there is none.
  STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) PURE;

 protected:
  ~IPersistFile() = default;
};
typedef IPersistFile* LPPERSISTFILE;

inline constexpr IID IID_IPersist = IPersist::kIID;
inline constexpr IID IID_IPersistFile = IPersistFile::kIID;
