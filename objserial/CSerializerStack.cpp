/*
 * Keeps the reader's tasks as a stack linked through each task's next, and takes tasks off it in
 * two steps. A popped, replaced or cleared task goes to the retired list first. It is released at
 * the end of a dispatch, or by clear when no dispatch runs, so a handler can drop its own task and
 * keep running. Task memory comes from per-size free lists on the stack. Each block starts with
 * the stack it was made for, so deleting a task finds that pool.
 */
#include "objserial/CSerializerStack.h"

#include <cstddef>
#include <new>

#include "objserial/CManufacturableUnserializer.h"
#include "objserial/StreamLimits.h"

// clear comes first, so tasks released by it can still hand their blocks to the free lists before
// these are freed.
CSerializerStack::~CSerializerStack() {
  clear();
  for (FreeBlock*& head : freeBlocks) {
    while (head) {
      FreeBlock* block = head;
      head = block->next;
      ::operator delete(block);
    }
  }
}

void CSerializerStack::clear() {
  while (top) {
    CSerializerTask* task = top;
    top = task->next;
    retire(task);
  }
  // Only the overflow flag is reset; an empty stack answers every event with true through
  // dispatch.
  overflowed = false;
  // Inside a dispatch the handler's own task may be among those retired, so releasing waits until
  // the dispatch ends.
  if (!dispatching) releaseRetired();
}

void CSerializerStack::retire(CSerializerTask* task) {
  // With a null stack, the retired task's pop answers false and its onErr clears nothing.
  task->stack = nullptr;
  task->next = retired;
  retired = task;
}

// One task at a time, so that releasing a deep stack does not recurse.
void CSerializerStack::releaseRetired() {
  while (retired) {
    CSerializerTask* task = retired;
    retired = task->next;
    task->next = nullptr;
    task->dereference();
  }
}

bool CSerializerStack::pop() {
  CSerializerTask* popped = top;
  if (!popped) return false;
  top = popped->next;
  retire(popped);
  // Popping the last task answers false.
  if (!top) return false;
  return top->OnPop();
}

// --- Task memory: every block starts with the stack it belongs to.

namespace {

// The header holds the owning stack pointer and is sized to the strictest fundamental alignment,
// so the task after it stays aligned.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* CSerializerStack::takeBlock(size_t size) {
  // Size classes of 16 bytes: sizes 1 to 16 use list 0, 17 to 32 list 1, and so on up to 241 to
  // 256 in list 15. A new block for size 40 is kHeader + 48 bytes, so any block on a list fits
  // every size of its class.
  FreeBlock*& head = freeBlocks[(size - 1) / kBlockStep];
  if (!head) return ::operator new(kHeader + (size + kBlockStep - 1) / kBlockStep * kBlockStep);
  FreeBlock* block = head;
  head = block->next;
  return block;
}

void CSerializerStack::giveBlock(void* block, size_t size) {
  FreeBlock*& head = freeBlocks[(size - 1) / kBlockStep];
  // The FreeBlock link is written over the header, which operator new writes again when the block
  // is reused.
  head = new (block) FreeBlock{head};
}

void* CSerializerTask::operator new(size_t size, CTaskMemory memory) {
  // Size 0 and sizes above 256 bypass the pool; the sized delete makes the same test, so a block
  // goes back the way it came.
  const bool pooled = size > 0 && size <= CSerializerStack::kLargestBlock;
  void* block = pooled ? memory.stack->takeBlock(size) : ::operator new(kHeader + size);
  *static_cast<CSerializerStack**>(block) = memory.stack;
  return static_cast<char*>(block) + kHeader;
}

void CSerializerTask::operator delete(void* p, CTaskMemory) {
  // Only a throwing constructor comes here: the block goes back as plain memory.
  ::operator delete(static_cast<char*>(p) - kHeader);
}

void CSerializerTask::operator delete(void* p, size_t size) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  // The stack is read from the header, so the block returns to the pool that gave it.
  CSerializerStack* stack = *static_cast<CSerializerStack**>(block);
  if (size > 0 && size <= CSerializerStack::kLargestBlock) {
    stack->giveBlock(block, size);
  } else {
    ::operator delete(block);
  }
}

CSerializerTask::CSerializerTask(CSerializerStack* stack, bool push) {
  Reset(stack, push);
}

void CSerializerTask::Reset(CSerializerStack* newStack, bool push) {
  stack = newStack;
  CSerializerTask* former = stack->top;
  // Replacing takes the former top's place and depth: its next link and the stack's reference to
  // that next pass to this task, and the former top is retired. Pushing onto a task of depth 3
  // gives depth 4; replacing it keeps 3.
  if (push || !former) {
    next = former;
    depth = former ? former->depth + 1 : 1;
  } else {
    next = former->next;
    depth = former->depth;
    stack->retire(former);
  }
  // The stack's one reference to this task, released once the task is retired and the retired list
  // is released.
  reference();
  stack->top = this;
  // The flag only records the overflow; refusing the stream is left to whoever reads Overflowed.
  if (depth > skarn::kMaxReaderTasks) stack->overflowed = true;
}

void CSerializerTask::overflowTasks() {
  stack->overflowed = true;
}

bool CSerializerTask::onErr() {
  // A retired task has a null stack, so its error does not clear the stack it left.
  if (stack) stack->clear();
  return false;
}

// The unserializer is also the stack the task goes on.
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
