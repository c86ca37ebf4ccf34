// The class library's doubly-linked lists: the CList template and the list classes built on it.
// A POSITION names one node; it stays valid until that node is removed. Passing a null
// POSITION where a node is needed raises CInvalidArgException.
#pragma once

#include <memory>
#include <utility>

#include "platform/base/CException.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  // Each node owns its successor through next, while prev is a plain back pointer, so m_head owns
  // the whole chain.
  struct Node {
    explicit Node(ARG_TYPE v) : value(v) {}
    TYPE value;
    std::unique_ptr<Node> next;
    Node* prev = nullptr;
  };

 public:
  // blockSize is accepted and ignored; every node is allocated on its own.
  explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  // On an empty list nonEmpty raises CInvalidArgException instead of returning a reference.
  TYPE& GetHead() { return nonEmpty(m_head.get())->value; }
  const TYPE& GetHead() const { return nonEmpty(m_head.get())->value; }
  TYPE& GetTail() { return nonEmpty(m_tail)->value; }
  const TYPE& GetTail() const { return nonEmpty(m_tail)->value; }

  // The value is moved out before unlink, because unlink frees the node.
  TYPE RemoveHead() {
    TYPE value = std::move(nonEmpty(m_head.get())->value);
    unlink(m_head.get());
    return value;
  }
  TYPE RemoveTail() {
    TYPE value = std::move(nonEmpty(m_tail)->value);
    unlink(m_tail);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return InsertBefore(GetHeadPosition(), element); }
  POSITION AddTail(ARG_TYPE element) { return InsertAfter(GetTailPosition(), element); }
  void AddHead(CList* newList) {
    if (!newList) AfxThrowInvalidArgException();
    // Walk from the tail so the order is kept; copying first makes adding a list to itself safe.
    CList copy;
    copy.AddTail(newList);
    for (POSITION p = copy.GetTailPosition(); p;) AddHead(copy.GetPrev(p));
  }
  // The count is read once before the loop, so adding a list to its own tail copies its n original
  // elements and stops, instead of following the nodes it has just appended.
  void AddTail(CList* newList) {
    if (!newList) AfxThrowInvalidArgException();
    INT_PTR n = newList->GetCount();
    POSITION p = newList->GetHeadPosition();
    for (INT_PTR i = 0; i < n; ++i) AddTail(newList->GetNext(p));
  }
  void RemoveAll() {
    // Iteratively, so a long list cannot exhaust the stack through nested node destructors.
    while (m_head) m_head = std::move(m_head->next);
    m_tail = nullptr;
    m_count = 0;
  }

  POSITION GetHeadPosition() const { return toPosition(m_head.get()); }
  POSITION GetTailPosition() const { return toPosition(m_tail); }
  // Returns the element at position and moves position to the next node, or to null after the
  // tail, which ends a loop such as for (p = GetHeadPosition(); p;).
  TYPE& GetNext(POSITION& position) {
    Node* n = node(position);
    position = toPosition(n->next.get());
    return n->value;
  }
  const TYPE& GetNext(POSITION& position) const {
    Node* n = node(position);
    position = toPosition(n->next.get());
    return n->value;
  }
  TYPE& GetPrev(POSITION& position) {
    Node* n = node(position);
    position = toPosition(n->prev);
    return n->value;
  }
  const TYPE& GetPrev(POSITION& position) const {
    Node* n = node(position);
    position = toPosition(n->prev);
    return n->value;
  }
  TYPE& GetAt(POSITION position) { return node(position)->value; }
  const TYPE& GetAt(POSITION position) const { return node(position)->value; }
  void SetAt(POSITION position, ARG_TYPE element) { node(position)->value = element; }
  void RemoveAt(POSITION position) { unlink(node(position)); }

  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE element) {
    // With a null position on an empty list, before is also null, so the node becomes the head;
    // otherwise it is linked after before's predecessor, which places it in front of before.
    Node* before = position ? node(position) : m_head.get();
    return toPosition(link(std::make_unique<Node>(element), before ? before->prev : nullptr));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE element) {
    // A null position on an empty list gives a null after, and link then makes the node the head
    // and tail.
    Node* after = position ? node(position) : m_tail;
    return toPosition(link(std::make_unique<Node>(element), after));
  }

  // Scanning starts at the head, or at the node after startAfter, and stops at the first == match.
  // Passing the previous result as startAfter steps through duplicates one by one.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    Node* n = startAfter ? node(startAfter)->next.get() : m_head.get();
    for (; n; n = n->next.get())
      if (n->value == searchValue) return toPosition(n);
    return nullptr;
  }
  // Walks index nodes from the head: index 2 in a three-node list steps twice and lands on the
  // tail. An out-of-range index gives null instead of raising.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head.get();
    while (index-- > 0) n = n->next.get();
    return toPosition(n);
  }

 private:
  static POSITION toPosition(Node* n) { return reinterpret_cast<POSITION>(n); }
  // Converting back is a plain cast, so a position must come from this list and name a node that
  // is still in it.
  static Node* node(POSITION position) {
    // BEFORE_START_POSITION is refused like null, since it names no node.
    if (!position || position == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(position);
  }
  static Node* nonEmpty(Node* n) {
    if (!n) AfxThrowInvalidArgException();
    return n;
  }
  // Links n after prev (at the head when prev is null) and returns it.
  Node* link(std::unique_ptr<Node> n, Node* prev) {
    Node* raw = n.get();
    // slot is the owning pointer that now holds prev's successor (m_head when prev is null). n
    // takes that successor as its next and then replaces it in the slot.
    std::unique_ptr<Node>& slot = prev ? prev->next : m_head;
    n->next = std::move(slot);
    n->prev = prev;
    // The new node becomes the tail only when nothing follows it.
    if (n->next)
      n->next->prev = raw;
    else
      m_tail = raw;
    slot = std::move(n);
    ++m_count;
    return raw;
  }
  void unlink(Node* n) {
    // Moving the node out of the slot that owns it keeps it alive until unlink returns. The slot
    // then takes the node's successor, and owned frees the node on return.
    std::unique_ptr<Node>& slot = n->prev ? n->prev->next : m_head;
    std::unique_ptr<Node> owned = std::move(slot);
    // The successor's back pointer, or m_tail when n was last, now skips n.
    if (owned->next)
      owned->next->prev = n->prev;
    else
      m_tail = n->prev;
    slot = std::move(owned->next);
    --m_count;
  }

  std::unique_ptr<Node> m_head;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

// Elements are passed as LPCTSTR and stored as CString values.
class CStringList : public CList<CString, LPCTSTR> {
  DECLARE_SERIAL(CStringList)

 public:
  void Serialize(CArchive& ar) override;
  explicit CStringList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)

 public:
  explicit CPtrList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

// Removing elements or destroying the list frees only the nodes, never the CObjects they point to.
class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)

 public:
  void Serialize(CArchive& ar) override;
  explicit CObList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

// A list of typed pointers over CPtrList or CObList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;

 public:
  explicit CTypedPtrList(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

  // The non-const accessors reinterpret the stored pointer slot as a TYPE reference, so callers
  // can assign through it; the const ones return a converted copy.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(Base::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(Base::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }
  POSITION AddHead(TYPE element) { return Base::AddHead(element); }
  POSITION AddTail(TYPE element) { return Base::AddTail(element); }
  void AddHead(CTypedPtrList* newList) { Base::AddHead(newList); }
  void AddTail(CTypedPtrList* newList) { Base::AddTail(newList); }
  TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetNext(position)); }
  TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(Base::GetNext(position)); }
  TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetPrev(position)); }
  TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(Base::GetPrev(position)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(Base::GetAt(position)); }
  void SetAt(POSITION position, TYPE element) { Base::SetAt(position, element); }
};
