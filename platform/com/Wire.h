// The payload of calls between apartments: numbers, strings, GUIDs and automation values. Values
// are written as their VARTYPE and then their contents; an interface pointer travels as an object
// reference (ObjectRef.h) made for the process the bytes go to. See README.md for the grammar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/ObjectRef.h"

namespace skarn::com {

class WireWriter {
 public:
  // `peerSlot`: the process the bytes go to (references made for it are counted for it).
  explicit WireWriter(uint32_t peerSlot) : m_peer(peerSlot) {}

  void U32(uint32_t v);
  void U64(uint64_t v);
  void Guid(const GUID& g);
  void Bytes(const void* data, size_t size);
  void Bstr(BSTR s);
  // The value of type `vt` (no VT_BYREF) stored at `storage`; `iid` names the interface of an
  // interface value (null: IUnknown or IDispatch by the type).
  HRESULT Value(VARTYPE vt, const void* storage, const IID* iid = nullptr);
  // A VARIANT: its type, then the value (a by-reference variant writes the referenced value).
  HRESULT Variant(const VARIANT& v);
  std::vector<uint8_t> Take() { return std::move(m_out); }
  uint32_t Peer() const { return m_peer; }

 private:
  std::vector<uint8_t> m_out;
  uint32_t m_peer;
};

class WireReader {
 public:
  explicit WireReader(const std::vector<uint8_t>& in) : m_in(in) {}

  uint32_t U32();
  uint64_t U64();
  GUID Guid();
  bool Bytes(std::vector<uint8_t>* out, size_t max);
  BSTR Bstr();  // owned by the caller
  // Reads a value of type `vt` into `storage` (owned by the caller: strings, interfaces and arrays
  // must be freed).
  HRESULT Value(VARTYPE vt, void* storage, const IID* iid = nullptr);
  // Reads a VARIANT into `out` (owned). A by-reference variant arrives as its referenced value;
  // `sentType` gets the type as written (with VT_BYREF).
  HRESULT Variant(VARIANT* out, VARTYPE* sentType = nullptr);
  bool Failed() const { return m_failed; }

 private:
  bool Take(void* out, size_t n);
  HRESULT ValueAt(VARTYPE vt, void* storage, const IID* iid);
  const std::vector<uint8_t>& m_in;
  int m_depth = 0;
  size_t m_pos = 0;
  bool m_failed = false;
};

// Storage size of a value of type vt (no VT_BYREF) inside a VARIANT; 0 for types that cannot cross.
size_t WireStorageSize(VARTYPE vt);

}  // namespace skarn::com
