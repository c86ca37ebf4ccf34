// Connection points: how an object hands its events to the sinks that clients connect.
#pragma once

#include "platform/com/Unknown.h"

// This forward declaration is needed because IConnectionPoint refers to the container before the
// container is defined.
struct IConnectionPointContainer;

// pUnk is the connected sink, and dwCookie is the value that Advise returned for it and that
// Unadvise takes.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};
typedef CONNECTDATA* LPCONNECTDATA;

struct IEnumConnections : public IUnknown {
  SKARN_IID("B196B287-BAB4-101A-B69C-00AA00341D07");
  // Next fills up to cConnections entries of rgcd and reports in pcFetched how many were actually
  // written.
  STDMETHOD(Next)(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) PURE;

 protected:
  // The destructor is protected, so no one can delete an interface pointer directly; objects are
  // freed only through Release.
  ~IEnumConnections() = default;
};

struct IConnectionPoint : public IUnknown {
  SKARN_IID("B196B286-BAB4-101A-B69C-00AA00341D07");
  STDMETHOD(GetConnectionInterface)(IID* pIID) PURE;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) PURE;
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) PURE;
  STDMETHOD(Unadvise)(DWORD dwCookie) PURE;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) PURE;

 protected:
  ~IConnectionPoint() = default;
};

struct IEnumConnectionPoints : public IUnknown {
  SKARN_IID("B196B285-BAB4-101A-B69C-00AA00341D07");
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) PURE;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : public IUnknown {
  SKARN_IID("B196B284-BAB4-101A-B69C-00AA00341D07");
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) PURE;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) PURE;

 protected:
  ~IConnectionPointContainer() = default;
};

// These constants are the kIID each interface declares, under the names callers expect.
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::kIID;
inline constexpr IID IID_IConnectionPoint = IConnectionPoint::kIID;
inline constexpr IID IID_IEnumConnections = IEnumConnections::kIID;
inline constexpr IID IID_IEnumConnectionPoints = IEnumConnectionPoints::kIID;

// Connects pUnk to the connection point riid of pUnkCP; the cookie identifies the connection.
HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw);
// dw is the cookie that AtlAdvise stored through pdw.
HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw);
