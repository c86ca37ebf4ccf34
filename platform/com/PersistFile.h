// Objects kept in a file of their own (shortcut files): IPersist and IPersistFile.
#pragma once

#include "platform/com/StorageTypes.h"  // the access modes of IPersistFile::Load
#include "platform/com/Unknown.h"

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
