// The add-in contract: the interfaces a desktop add-in implements (IDesktopAddin) and each of its
// commands (IDesktopCommand), and their type library AddinInterfacesLib. Add-ins are in-process
// or local COM servers; the desktop creates them by class id (CAddinManagerCore).
#pragma once

#include "platform/com/COM.h"

struct IDesktopAddin : public IDispatch {
  SKARN_IID("5B5B8648-42E9-11D4-80F2-00C04FA03755");
  // pUnk: the desktop's DesktopApplication object; dwCookie: the add-in's id with the desktop (it
  // registers its commands with it); dwDesktopVersion 2; lParam 0. The add-in counts as loaded only
  // when it answers S_OK and sets *pbSuccess to non-zero.
  STDMETHOD(OnInitialize)
  (IDispatch* pUnk, LONG dwCookie, LONG dwDesktopVersion, LONG lParam, LONG* pbSuccess) PURE;
  STDMETHOD(OnUninitialize)() PURE;
  STDMETHOD(GetFrameworkVersion)(LONG* plVersion) PURE;
  STDMETHOD(ShowAboutBox)(LONG hWndParent) PURE;
  STDMETHOD(ShowProperties)(LONG hWndParent) PURE;
};

struct IDesktopCommand : public IDispatch {
  SKARN_IID("5BC6D01A-42E9-11D4-80F2-00C04FA03755");
  STDMETHOD(OnCommand)() PURE;
};

inline constexpr GUID LIBID_AddinInterfacesLib = skarn::com::MakeGuid("C9B354D8-4A1C-11D5-81D2-00C04FA03755");

// The desktop's version as handed to OnInitialize.
constexpr LONG DESKTOP_ADDIN_HOST_VERSION = 2;

const skarn::com::TypeLibDesc& AddinInterfacesLib();
