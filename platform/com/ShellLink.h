// Shortcut files: the shell-link object (CLSID_ShellLink) and its IShellLinkA interface. The
// object itself (created with CoCreateInstance, in-process) comes with the platform
// user-interface layer, which keeps shortcuts in the freedesktop ".desktop" format; it is saved
// and loaded through its IPersistFile.
#pragma once

#include "platform/base/Files.h"
#include "platform/com/PersistFile.h"

struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

// IShellLink::Resolve flags.
constexpr DWORD SLR_NO_UI = 0x0001;
constexpr DWORD SLR_ANY_MATCH = 0x0002;
constexpr DWORD SLR_UPDATE = 0x0004;
constexpr DWORD SLR_NOUPDATE = 0x0008;
constexpr DWORD SLR_NOSEARCH = 0x0010;
constexpr DWORD SLR_NOTRACK = 0x0020;
constexpr DWORD SLR_NOLINKINFO = 0x0040;

// IShellLink::GetPath flags.
constexpr DWORD SLGP_SHORTPATH = 0x0001;
constexpr DWORD SLGP_UNCPRIORITY = 0x0002;
constexpr DWORD SLGP_RAWPATH = 0x0004;

struct IShellLinkA : public IUnknown {
  SKARN_IID("000214EE-0000-0000-C000-000000000046");
  STDMETHOD(GetPath)(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd, DWORD fFlags) PURE;
  STDMETHOD(GetIDList)(LPITEMIDLIST* ppidl) PURE;
  STDMETHOD(SetIDList)(LPCITEMIDLIST pidl) PURE;
  STDMETHOD(GetDescription)(LPSTR pszName, int cch) PURE;
  STDMETHOD(SetDescription)(LPCSTR pszName) PURE;
  STDMETHOD(GetWorkingDirectory)(LPSTR pszDir, int cch) PURE;
  STDMETHOD(SetWorkingDirectory)(LPCSTR pszDir) PURE;
  STDMETHOD(GetArguments)(LPSTR pszArgs, int cch) PURE;
  STDMETHOD(SetArguments)(LPCSTR pszArgs) PURE;
  STDMETHOD(GetHotkey)(WORD* pwHotkey) PURE;
  STDMETHOD(SetHotkey)(WORD wHotkey) PURE;
  STDMETHOD(GetShowCmd)(int* piShowCmd) PURE;
  STDMETHOD(SetShowCmd)(int iShowCmd) PURE;
  STDMETHOD(GetIconLocation)(LPSTR pszIconPath, int cch, int* piIcon) PURE;
  STDMETHOD(SetIconLocation)(LPCSTR pszIconPath, int iIcon) PURE;
  STDMETHOD(SetRelativePath)(LPCSTR pszPathRel, DWORD dwReserved) PURE;
  STDMETHOD(Resolve)(HWND hwnd, DWORD fFlags) PURE;
  STDMETHOD(SetPath)(LPCSTR pszFile) PURE;

 protected:
  ~IShellLinkA() = default;
};
typedef IShellLinkA IShellLink;

inline constexpr IID IID_IShellLinkA = IShellLinkA::kIID;
inline constexpr IID IID_IShellLink = IShellLinkA::kIID;
inline constexpr CLSID CLSID_ShellLink = ::skarn::com::MakeGuid("00021401-0000-0000-C000-000000000046");
