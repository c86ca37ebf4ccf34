// The reader's task stack: each task is an ISerial that handles the events valid at its place in
// the grammar, pushes the task for a sub-part, or replaces itself with the task for what comes
// next. A task becomes the top of the stack when it is made.
#pragma once

#include "serial/ISerial.h"

class CSerializerTask;
class CManufacturableUnserializer;
class IFactory;
class IManufacturableSink;

class CSerializerStack : public ISerial {
 public:
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnMarkEnd() override;

  // True once a task was made deeper than a stream may nest.
  bool Overflowed() const { return overflowed; }

 protected:
  // Releases every task and leaves the stack empty.
  void clear();

 private:
  // The top task's next task becomes the top; false when none is left, else its OnPop.
  bool pop();

  SmartPtr<CSerializerTask> top;
  bool overflowed = false;

  friend class CSerializerTask;
};

class CSerializerTask : public ISerial {
 public:
  // A read makes and drops several tasks per object: their memory is kept for the next ones.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  bool OnBegin() override { return false; }
  bool OnMarkBegin() override { return onErr(); }
  bool OnPrimitiveBegin() override { return onErr(); }
  bool OnPrimitiveNextByte(unsigned char) override { return onErr(); }
  bool OnPrimitiveEnd() override { return onErr(); }
  bool OnMarkEnd() override { return onErr(); }
  bool OnCancel() override { return false; }
  bool OnEnd() override { return false; }
  // The task above this one has been popped.
  virtual bool OnPop() { return true; }

 protected:
  // push: the former top goes below this task. Otherwise this task replaces the former top,
  // which is detached.
  CSerializerTask(CSerializerStack* stack, bool push);
  void Reset(CSerializerStack* stack, bool push);
  CSerializerStack* getStack() const { return stack; }
  bool pop() { return stack ? stack->pop() : false; }
  // Clears the stack: the stream is refused.
  bool onErr();

 private:
  CSerializerStack* stack = nullptr;
  SmartPtr<CSerializerTask> next;
  int depth = 0;

  friend class CSerializerStack;
};

class CUnserializerTask : public CSerializerTask {
 protected:
  CUnserializerTask(CManufacturableUnserializer* unserializer, bool push);
  void Reset(CManufacturableUnserializer* newUnserializer, bool push);
  CManufacturableUnserializer* GetUnserializer() const { return unserializer; }
  SmartPtr<IManufacturableSink> GetSink() const;
  // The factory made by the recipe defined as number n, or null.
  SmartPtr<IFactory> GetFactory(unsigned int n) const;

 private:
  CManufacturableUnserializer* unserializer;
};
