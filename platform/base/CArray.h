// The class library's growable arrays: the CArray template and the array classes built on it.
// Indices are INT_PTR; an index outside the array raises CInvalidArgException (never touches
// memory outside the array). SetSize's grow-by only tunes how much room is kept in reserve.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/CException.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

// Elements live in a std::vector, and ARG_TYPE is what the setters take: a const reference by
// default, a plain value for the pointer and number arrays, and LPCTSTR for CStringArray.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  ~CArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // A negative size throws before anything changes. A non-negative growBy replaces the stored
  // step, while the default -1 keeps it. New slots are value-initialised by vector::resize, and
  // shrinking keeps the capacity.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    if (newSize < 0) AfxThrowInvalidArgException();
    if (growBy >= 0) m_growBy = growBy;
    reserveFor(newSize);
    m_data.resize(static_cast<size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  // Every indexed accessor goes through checked(), so a bad index throws instead of reading
  // outside the vector.
  const TYPE& GetAt(INT_PTR index) const { return m_data[checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_data[checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_data[checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_data[checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return m_data[checked(index)]; }
  // An empty array always yields nullptr here, whatever vector::data() would return.
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }

  // Growth goes through SetSize, so any gap between the old end and index is value-initialised.
  // For example, SetAtGrow(5, x) on a 2-element array leaves 6 elements, with x at 5.
  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) AfxThrowInvalidArgException();
    if (index >= GetSize()) {
      TYPE copy(element);  // element may refer into this array
      SetSize(index + 1);
      m_data[static_cast<size_t>(index)] = std::move(copy);
    } else {
      m_data[static_cast<size_t>(index)] = element;
    }
  }
  // The returned index is the old size, which is where the new element lands.
  INT_PTR Add(ARG_TYPE element) {
    INT_PTR index = GetSize();
    SetAtGrow(index, element);
    return index;
  }
  // Returns the index of source's first element in this array, which is the old size. Copying
  // first lets a.Append(a) double a without reading from storage that is being grown.
  INT_PTR Append(const CArray& source) {
    INT_PTR old = GetSize();
    std::vector<TYPE> copy(source.m_data);  // source may be this array
    reserveFor(old + static_cast<INT_PTR>(copy.size()));
    m_data.insert(m_data.end(), std::make_move_iterator(copy.begin()), std::make_move_iterator(copy.end()));
    return old;
  }
  // Copying an array onto itself does nothing.
  void Copy(const CArray& source) {
    if (&source != this) m_data = source.m_data;
  }

  // Inserts count copies of element at index (growing the array when index is past its end).
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    // Copying element before any resize keeps it valid even if it refers into this array. When
    // index is past the end, the array is first padded to index elements. For example, InsertAt(5,
    // x, 2) on 3 elements gives 7 elements, with x at 5 and 6.
    if (index < 0 || count < 0) AfxThrowInvalidArgException();
    TYPE copy(element);
    if (index >= GetSize()) SetSize(index);
    reserveFor(GetSize() + count);
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), copy);
  }
  // Pads the same way as the single-element form, and copying newArray first allows inserting an
  // array into itself.
  void InsertAt(INT_PTR startIndex, const CArray* newArray) {
    if (!newArray || startIndex < 0) AfxThrowInvalidArgException();
    std::vector<TYPE> copy(newArray->m_data);
    if (startIndex >= GetSize()) SetSize(startIndex);
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  // The whole range must lie inside the array, otherwise it throws and nothing is removed. A count
  // of 0 at index == size is accepted.
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 protected:
  std::vector<TYPE>& elements() { return m_data; }
  const std::vector<TYPE>& elements() const { return m_data; }

 private:
  // Negatives are rejected before the cast, because a negative INT_PTR would become a huge size_t.
  size_t checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
    return static_cast<size_t>(index);
  }
  // Reserves only when the wanted size exceeds capacity. It then reserves at least one step past
  // the current size: the stored grow-by if positive, otherwise half the size with a floor of 4.
  // For example, with grow-by 0 and 10 elements, growing to 11 reserves 15.
  void reserveFor(INT_PTR size) {
    auto wanted = static_cast<size_t>(size);
    if (wanted <= m_data.capacity()) return;
    size_t step = m_growBy > 0 ? static_cast<size_t>(m_growBy) : std::max<size_t>(4, m_data.size() / 2);
    m_data.reserve(std::max(wanted, m_data.size() + step));
  }

  std::vector<TYPE> m_data;
  // 0 selects the automatic step in reserveFor.
  INT_PTR m_growBy = 0;
};

// The serialisable arrays write WriteCount(size) and then each element: strings as archive
// strings, objects as object records, numbers little-endian.
#define SKARN_ARRAY_CLASS(class_name, type, arg_type) \
  class class_name : public CArray<type, arg_type> {  \
    DECLARE_DYNAMIC(class_name)                       \
  };
#define SKARN_SERIAL_ARRAY_CLASS(class_name, type, arg_type) \
  class class_name : public CArray<type, arg_type> {         \
    DECLARE_SERIAL(class_name)                               \
                                                             \
   public:                                                   \
    void Serialize(CArchive& ar) override;                   \
  };

SKARN_SERIAL_ARRAY_CLASS(CStringArray, CString, LPCTSTR)
SKARN_ARRAY_CLASS(CPtrArray, void*, void*)
SKARN_SERIAL_ARRAY_CLASS(CObArray, CObject*, CObject*)
SKARN_SERIAL_ARRAY_CLASS(CDWordArray, DWORD, DWORD)
SKARN_SERIAL_ARRAY_CLASS(CWordArray, WORD, WORD)
SKARN_SERIAL_ARRAY_CLASS(CByteArray, BYTE, BYTE)
SKARN_ARRAY_CLASS(CUIntArray, UINT, UINT)

#undef SKARN_ARRAY_CLASS
#undef SKARN_SERIAL_ARRAY_CLASS

// An array of typed pointers over CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;

 public:
  // Reads cast the stored base pointer to TYPE. ElementAt reinterprets the slot itself, so
  // assignments through the returned reference land in the array.
  TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(Base::GetAt(index)); }
  TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(Base::ElementAt(index)); }
  void SetAt(INT_PTR index, TYPE element) { Base::SetAt(index, element); }
  void SetAtGrow(INT_PTR index, TYPE element) { Base::SetAtGrow(index, element); }
  INT_PTR Add(TYPE element) { return Base::Add(element); }
  INT_PTR Append(const CTypedPtrArray& source) { return Base::Append(source); }
  void Copy(const CTypedPtrArray& source) { Base::Copy(source); }
  void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { Base::InsertAt(index, element, count); }
  void InsertAt(INT_PTR startIndex, CTypedPtrArray* newArray) { Base::InsertAt(startIndex, newArray); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};
