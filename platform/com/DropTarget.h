// Drag and drop: the interface a window's drop target implements (IDropTarget) and the one the
// source of a drag implements (IDropSource). The platform user-interface layer registers targets
// per window and runs the drag (RegisterDragDrop, DoDragDrop).
#pragma once

#include "platform/com/DataObject.h"

struct POINTL {
  LONG x;
  LONG y;
};

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000;

constexpr HRESULT DRAGDROP_S_DROP = static_cast<HRESULT>(0x00040100);
constexpr HRESULT DRAGDROP_S_CANCEL = static_cast<HRESULT>(0x00040101);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = static_cast<HRESULT>(0x00040102);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

struct IDropTarget : public IUnknown {
  SKARN_IID("00000122-0000-0000-C000-000000000046");
  // grfKeyState holds MK_ flags (buttons, MK_SHIFT, MK_CONTROL, MK_ALT); pt is in screen
  // coordinates; *pdwEffect comes in as the effects the source allows and goes out as the one the
  // target would apply.
  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
  STDMETHOD(DragLeave)() PURE;
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;

 protected:
  ~IDropTarget() = default;
};
typedef IDropTarget* LPDROPTARGET;

struct IDropSource : public IUnknown {
  SKARN_IID("00000121-0000-0000-C000-000000000046");
  // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL cancels.
  STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) PURE;
  // S_OK when the source set the cursor itself, DRAGDROP_S_USEDEFAULTCURSORS otherwise.
  STDMETHOD(GiveFeedback)(DWORD dwEffect) PURE;

 protected:
  ~IDropSource() = default;
};
typedef IDropSource* LPDROPSOURCE;

inline constexpr IID IID_IDropTarget = IDropTarget::kIID;
inline constexpr IID IID_IDropSource = IDropSource::kIID;
