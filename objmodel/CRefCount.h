// The intrusive reference count that every object of the sync engine carries.
// Counts are plain integers: an object and its smart pointers belong to one thread at a time.
#pragma once

class CRefCount {
 public:
  virtual ~CRefCount() = default;

  void reference() { ++count; }
  // Destroys the object when the last reference goes away.
  void dereference() {
    if (count-- == 1) delete this;
  }
  int ReferenceCount() const { return count; }

 protected:
  CRefCount() = default;
  // A copy is a new object: it starts without references.
  CRefCount(const CRefCount&) : count(0) {}
  CRefCount& operator=(const CRefCount&) { return *this; }

 private:
  int count = 0;
};
