#include "objserial/CSerializerStack.h"

#include <array>
#include <new>

#include "objserial/CManufacturableUnserializer.h"
#include "objserial/StreamLimits.h"

// Each forward keeps the top task alive while its handler runs: a handler may replace or pop
// the task it belongs to.
bool CSerializerStack::OnMarkBegin() {
  SmartPtr<CSerializerTask> task = top;
  return task.IsNull() || task->OnMarkBegin();
}
bool CSerializerStack::OnPrimitiveBegin() {
  SmartPtr<CSerializerTask> task = top;
  return task.IsNull() || task->OnPrimitiveBegin();
}
// No handler of a primitive's bytes replaces or pops its task: no reference is needed.
bool CSerializerStack::OnPrimitiveNextByte(unsigned char b) {
  return top.IsNull() || top->OnPrimitiveNextByte(b);
}
bool CSerializerStack::OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
  return top.IsNull() || top->OnPrimitiveBytes(bytes, count);
}
bool CSerializerStack::OnPrimitiveEnd() {
  SmartPtr<CSerializerTask> task = top;
  return task.IsNull() || task->OnPrimitiveEnd();
}
bool CSerializerStack::OnMarkEnd() {
  SmartPtr<CSerializerTask> task = top;
  return task.IsNull() || task->OnMarkEnd();
}

void CSerializerStack::clear() {
  // Unlink one task at a time so that releasing a deep stack does not recurse.
  SmartPtr<CSerializerTask> task = top;
  top = nullptr;
  while (task.Exists()) {
    SmartPtr<CSerializerTask> below = task->next;
    task->next = nullptr;
    task->stack = nullptr;
    task = below;
  }
  overflowed = false;
}

bool CSerializerStack::pop() {
  SmartPtr<CSerializerTask> popped = top;
  if (popped.IsNull()) return false;
  top = popped->next;
  popped->next = nullptr;
  popped->stack = nullptr;
  if (top.IsNull()) return false;
  SmartPtr<CSerializerTask> now = top;
  return now->OnPop();
}

// --- Task memory: freed blocks of each size (in steps of 16 bytes, up to 256) are kept in a list
// per size, per thread, and handed out again.

namespace {

constexpr size_t kStep = 16;
constexpr size_t kLargest = 256;

struct FreeBlock {
  FreeBlock* next;
};

class TaskMemory {
 public:
  ~TaskMemory() {
    for (FreeBlock*& head : heads) {
      while (head) {
        FreeBlock* block = head;
        head = block->next;
        ::operator delete(block);
      }
    }
  }
  void* Take(size_t size) {
    FreeBlock*& head = heads[(size - 1) / kStep];
    if (!head) return ::operator new((size + kStep - 1) / kStep * kStep);
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  void Give(void* p, size_t size) {
    FreeBlock*& head = heads[(size - 1) / kStep];
    head = new (p) FreeBlock{head};
  }

 private:
  std::array<FreeBlock*, kLargest / kStep> heads{};
};

thread_local TaskMemory t_taskMemory;

}  // namespace

void* CSerializerTask::operator new(size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  return t_taskMemory.Take(size);
}

void CSerializerTask::operator delete(void* p, size_t size) {
  if (!p) return;
  if (size == 0 || size > kLargest) return ::operator delete(p);
  t_taskMemory.Give(p, size);
}

CSerializerTask::CSerializerTask(CSerializerStack* stack, bool push) {
  Reset(stack, push);
}

void CSerializerTask::Reset(CSerializerStack* newStack, bool push) {
  stack = newStack;
  SmartPtr<CSerializerTask> former = stack->top;
  if (push || former.IsNull()) {
    next = former;
    depth = former.Exists() ? former->depth + 1 : 1;
  } else {
    next = former->next;
    depth = former->depth;
    former->stack = nullptr;
    former->next = nullptr;
  }
  stack->top = this;
  if (depth > skarn::kMaxReaderTasks) stack->overflowed = true;
}

bool CSerializerTask::onErr() {
  if (stack) stack->clear();
  return false;
}

CUnserializerTask::CUnserializerTask(CManufacturableUnserializer* unserializer, bool push)
    : CSerializerTask(unserializer, push), unserializer(unserializer) {}

void CUnserializerTask::Reset(CManufacturableUnserializer* newUnserializer, bool push) {
  unserializer = newUnserializer;
  CSerializerTask::Reset(newUnserializer, push);
}

SmartPtr<IManufacturableSink> CUnserializerTask::GetSink() const {
  return unserializer->GetSink();
}

SmartPtr<IFactory> CUnserializerTask::GetFactory(unsigned int n) const {
  return unserializer->GetFactory(n);
}
