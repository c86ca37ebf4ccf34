// The class library's maps: the CMap template and the map classes built on it. Keys are
// hashed (HashKey) and compared with ==; GetStartPosition/GetNextAssoc visit the entries in the
// order they were first added, so the order is the same on every run. Removing the entry just
// returned by GetNextAssoc during an iteration is allowed.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/base/CException.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
  // m_index owns every Assoc; prev and next only thread the entries in insertion order for
  // iteration.
  struct Assoc {
    Assoc(const KEY& k) : key(k), value() {}
    KEY key;
    VALUE value;
    Assoc* prev = nullptr;
    Assoc* next = nullptr;
  };

 public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  // blockSize is accepted and ignored.
  explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
  ~CMap() override = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty(); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    // The argument is converted to KEY before the search: an LPCTSTR becomes a CString, so hashing
    // and == work on the stored type.
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    value = it->second->value;
    return TRUE;
  }
  // The value for key, added (default-initialised) when the key is new.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    // A new key is appended after m_last. Setting a key that already exists changes its value but
    // keeps its place in the iteration order.
    auto assoc = std::make_unique<Assoc>(k);
    Assoc* raw = assoc.get();
    raw->prev = m_last;
    if (m_last)
      m_last->next = raw;
    else
      m_first = raw;
    m_last = raw;
    // Each Assoc lives in its own heap allocation, so raw and the prev/next links stay valid when
    // the unordered_map rehashes.
    m_index.emplace(std::move(k), std::move(assoc));
    return raw->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    // The neighbours, or m_first and m_last, are relinked before erase frees the Assoc. A position
    // held by an iteration already points past this entry, which is why removing the entry just
    // returned is allowed.
    Assoc* a = it->second.get();
    (a->prev ? a->prev->next : m_first) = a->next;
    (a->next ? a->next->prev : m_last) = a->prev;
    m_index.erase(it);
    return TRUE;
  }
  void RemoveAll() {
    // clear frees every Assoc through its unique_ptr.
    m_index.clear();
    m_first = m_last = nullptr;
  }

  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_first); }
  // Copies the key and value out and moves next to the following entry, or to null after the last
  // one.
  void GetNextAssoc(POSITION& next, KEY& key, VALUE& value) const {
    if (!next || next == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    auto* a = reinterpret_cast<Assoc*>(next);
    key = a->key;
    value = a->value;
    next = reinterpret_cast<POSITION>(a->next);
  }

  // Reserves room for hashSize entries; the second argument is ignored. GetHashTableSize reports
  // the bucket count, which need not equal hashSize.
  void InitHashTable(UINT hashSize, BOOL = TRUE) { m_index.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

 private:
  // Keys hash through std::hash<KEY>, so every key type used needs a std::hash specialisation.
  struct Hash {
    size_t operator()(const KEY& key) const { return std::hash<KEY>()(key); }
  };

  std::unordered_map<KEY, std::unique_ptr<Assoc>, Hash> m_index;
  Assoc* m_first = nullptr;
  Assoc* m_last = nullptr;
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)

 public:
  explicit CMapStringToPtr(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
  DECLARE_SERIAL(CMapStringToString)

 public:
  void Serialize(CArchive& ar) override;
  explicit CMapStringToString(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)

 public:
  void Serialize(CArchive& ar) override;
  explicit CMapStringToOb(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)

 public:
  explicit CMapPtrToPtr(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)

 public:
  explicit CMapWordToPtr(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)

 public:
  void Serialize(CArchive& ar) override;
  explicit CMapWordToOb(INT_PTR blockSize = 10) : CMap(blockSize) {}
};

// A map with typed keys and values over one of the map classes above.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using Base = BASE_CLASS;

 public:
  explicit CTypedPtrMap(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

  // The caller's VALUE is reinterpreted as the base value type, and the base Lookup writes into it
  // directly. VALUE must therefore have the same layout as BASE_VALUE.
  BOOL Lookup(KEY key, VALUE& value) const {
    return Base::Lookup(key, reinterpret_cast<typename Base::BASE_VALUE&>(value));
  }
  VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(Base::operator[](key)); }
  void SetAt(KEY key, VALUE value) { Base::SetAt(key, value); }
  BOOL RemoveKey(KEY key) { return Base::RemoveKey(key); }
  void GetNextAssoc(POSITION& next, KEY& key, VALUE& value) const {
    // The entry is read into base-typed temporaries and then converted with static_cast.
    typename Base::BASE_KEY k{};
    typename Base::BASE_VALUE v{};
    Base::GetNextAssoc(next, k, v);
    key = static_cast<KEY>(k);
    value = static_cast<VALUE>(v);
  }
};
