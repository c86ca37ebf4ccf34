// Interface pointers as bytes, so they can cross to another apartment (another thread, or another
// process through the session bus): CoMarshalInterface writes an object reference into a stream,
// CoUnmarshalInterface turns it into a pointer for the calling apartment (the object itself in
// its own apartment, a proxy elsewhere). Calls through a proxy are served on the object's thread
// while that thread pumps messages or waits for a call of its own. Every interface that crosses
// must have a description in a type library known to both sides (TypeLibRegistration).
#pragma once

#include "platform/com/Stream.h"

enum MSHLFLAGS : DWORD {
  MSHLFLAGS_NORMAL = 0,       // the data is read once
  MSHLFLAGS_TABLESTRONG = 1,  // read any number of times; keeps the object until released
  MSHLFLAGS_TABLEWEAK = 2,    // kept like TABLESTRONG here
  MSHLFLAGS_NOPING = 4,
};

enum MSHCTX : DWORD {
  MSHCTX_LOCAL = 0,
  MSHCTX_NOSHAREDMEM = 1,
  MSHCTX_DIFFERENTMACHINE = 2,
  MSHCTX_INPROC = 3,
};

// The bytes CoMarshalInterface writes (the same for every interface).
HRESULT CoGetMarshalSizeMax(ULONG* pulSize, REFIID riid, LPUNKNOWN pUnk, DWORD dwDestContext,
                            LPVOID pvDestContext, DWORD mshlflags);
// Writes a reference to pUnk's interface riid at the stream's position (E_NOINTERFACE when the
// object lacks it). Needs CoInitialize(Ex) on the thread: the object belongs to its apartment.
HRESULT CoMarshalInterface(LPSTREAM pStm, REFIID riid, LPUNKNOWN pUnk, DWORD dwDestContext,
                           LPVOID pvDestContext, DWORD mshlflags);
// Reads a reference at the stream's position. riid IID_NULL: the interface that was marshalled.
// Normal data can be read once (CO_E_OBJNOTCONNECTED after); a reference whose object or process
// is gone gives CO_E_OBJNOTCONNECTED or RPC_E_SERVER_DIED; bytes that are no reference give
// RPC_E_INVALID_DATA.
HRESULT CoUnmarshalInterface(LPSTREAM pStm, REFIID riid, LPVOID* ppv);
// Releases what marshalled data holds (table data: the object; unread normal data: its reference).
HRESULT CoReleaseMarshalData(LPSTREAM pStm);
// Marshals into a new stream, positioned at its start, for another thread of this process.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* ppStm);
// Unmarshals and releases the stream (whether or not it succeeds).
HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM pStm, REFIID iid, LPVOID* ppv);
