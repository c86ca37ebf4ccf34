// Traversal and numbering: objects that list their components, objects that show themselves in
// the text views, and the process-wide reference ids the serialisers number recipes by.
#pragma once

#include "objmodel/CRefCount.h"
#include "objmodel/SmartPtr.h"

class IRepresentable;
class IRepresentableIterator;
class IShowNode;

class ITraversable : public virtual CRefCount {
 public:
  // The components of the object, in stored order.
  virtual SmartPtr<IRepresentableIterator> GetComponents() = 0;
};

class IReferable : public ITraversable {
 public:
  virtual unsigned int GetReferenceId() { return referenceId; }

  // Ids start at 1 and are never reused while the process lives.
  static unsigned int s_referenceId;

 protected:
  IReferable() : referenceId(++s_referenceId) {}
  IReferable(const IReferable&) : CRefCount(), ITraversable(), referenceId(++s_referenceId) {}
  IReferable& operator=(const IReferable&) { return *this; }

 private:
  unsigned int referenceId;
};

class IExpandable : public virtual CRefCount {
 public:
  // Adds the object's view nodes to node.
  virtual void Expand(IShowNode* node) = 0;
};

class IRepresentableIterator : public virtual CRefCount {
 public:
  virtual bool HasMoreElements() = 0;
  virtual SmartPtr<IRepresentable> GetNextElement() = 0;
};
