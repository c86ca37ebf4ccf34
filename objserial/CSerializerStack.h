// The reader's task stack: each task is an ISerial that handles the events valid at its place in
// the grammar, pushes the task for a sub-part, or replaces itself with the task for what comes
// next. A task becomes the top of the stack when it is made.
#pragma once

#include <array>

#include "objserial/StreamLimits.h"
#include "serial/ISerial.h"

class CSerializerTask;
class CManufacturableUnserializer;
class IFactory;
class IManufacturableSink;

class CSerializerStack : public ISerial {
 public:
  ~CSerializerStack() override;

  // Each event goes to the top task (defined below CSerializerTask, inline: the reader calls
  // them for every event).
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnMarkEnd() override;

  // True once a task was made deeper than a stream may nest.
  bool Overflowed() const { return overflowed; }

 protected:
  // Hands a whole primitive to the top task in one call when it can take it so (see
  // CSerializerTask::TakePrimitive); false, with nothing done, when it must go event by event.
  bool takeWholePrimitive(const unsigned char* bytes, size_t count, bool& ok);
  // Releases every task and leaves the stack empty.
  void clear();

 private:
  // The top task's next task becomes the top; false when none is left, else its OnPop.
  bool pop();
  // A task taken off the stack lives on until the event that took it off has been handled: a
  // handler may replace or pop the task it belongs to.
  void retire(CSerializerTask* task);
  void releaseRetired();
  template <class Handler>
  bool dispatch(Handler handler);

  // Memory of tasks: freed blocks of each size (in steps of 16 bytes, up to 256), kept for the
  // next tasks, since a read makes and drops several tasks per object.
  void* takeBlock(size_t size);
  void giveBlock(void* block, size_t size);

  static constexpr size_t kBlockStep = 16;
  static constexpr size_t kLargestBlock = 256;
  struct FreeBlock {
    FreeBlock* next;
  };

  // The stack holds one reference to each task on it (top, and each task's next) and to each
  // retired task.
  CSerializerTask* top = nullptr;
  CSerializerTask* retired = nullptr;
  bool dispatching = false;
  bool overflowed = false;
  std::array<FreeBlock*, kLargestBlock / kBlockStep> freeBlocks{};

  friend class CSerializerTask;
};

// Where a task's memory comes from: `new (CTaskMemory{stack}) CTaskX(...)`.
struct CTaskMemory {
  CSerializerStack* stack;
};

class CSerializerTask : public ISerial {
 public:
  static void* operator new(size_t size, CTaskMemory memory);
  static void operator delete(void* p, CTaskMemory memory);  // a constructor threw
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
  // A whole primitive at once, for a task that reads it within itself: true when the task took it
  // (ok: what OnPrimitiveBegin, OnPrimitiveBytes and OnPrimitiveEnd would have answered together);
  // false, with nothing done, when it must go through those three.
  virtual bool TakePrimitive(const unsigned char*, size_t, bool&) { return false; }

 protected:
  // push: the former top goes below this task. Otherwise this task replaces the former top,
  // which is detached.
  CSerializerTask(CSerializerStack* stack, bool push);
  void Reset(CSerializerStack* stack, bool push);
  CSerializerStack* getStack() const { return stack; }
  bool pop() { return stack ? stack->pop() : false; }
  // Clears the stack: the stream is refused.
  bool onErr();
  // A sub-part this task reads itself counts against the stack's bound on tasks as the task
  // pushed for it would.
  void countSubTask() { countSubTasks(1); }
  // As many nested sub-parts as `levels`, each below the one before.
  void countSubTasks(int levels) {
    if (!withinTaskBound(levels)) overflowTasks();
  }
  // Whether as many nested sub-parts as `levels` stay within the stack's bound on tasks.
  bool withinTaskBound(int levels) const { return !stack || depth + levels <= skarn::kMaxReaderTasks; }
  // The top task of the stack: the one an event goes on to after a task handed its place over.
  static CSerializerTask* TopOf(CSerializerStack* stack) { return stack->top; }

 private:
  void overflowTasks();

  CSerializerStack* stack = nullptr;
  CSerializerTask* next = nullptr;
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

template <class Handler>
inline bool CSerializerStack::dispatch(Handler handler) {
  if (!top) return true;
  dispatching = true;
  const bool ok = handler(top);
  dispatching = false;
  if (retired) releaseRetired();
  return ok;
}

inline bool CSerializerStack::takeWholePrimitive(const unsigned char* bytes, size_t count, bool& ok) {
  if (!top) return false;
  dispatching = true;
  const bool taken = top->TakePrimitive(bytes, count, ok);
  dispatching = false;
  if (retired) releaseRetired();
  return taken;
}

inline bool CSerializerStack::OnMarkBegin() {
  return dispatch([](CSerializerTask* task) { return task->OnMarkBegin(); });
}
inline bool CSerializerStack::OnPrimitiveBegin() {
  return dispatch([](CSerializerTask* task) { return task->OnPrimitiveBegin(); });
}
inline bool CSerializerStack::OnPrimitiveNextByte(unsigned char b) {
  return dispatch([b](CSerializerTask* task) { return task->OnPrimitiveNextByte(b); });
}
inline bool CSerializerStack::OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
  return dispatch([=](CSerializerTask* task) { return task->OnPrimitiveBytes(bytes, count); });
}
inline bool CSerializerStack::OnPrimitiveEnd() {
  return dispatch([](CSerializerTask* task) { return task->OnPrimitiveEnd(); });
}
inline bool CSerializerStack::OnMarkEnd() {
  return dispatch([](CSerializerTask* task) { return task->OnMarkEnd(); });
}
