/*
 * Implements Win32 events as handle-table kernel objects. An unnamed event keeps its state inside
 * the object; a named one maps the state from a NamedObjectFile that every opener of the same name
 * shares. Waiting code reads and takes the signal through signalled, consume and restore, and
 * SetEvent and ResetEvent change it through set under WaitLock. CreateEvent and OpenEvent with a
 * name both end in addNamed, which maps and checks the file before adding a handle.
 */
#include "platform/base/Event.h"

#include <sys/mman.h>

#include <atomic>
#include <memory>

#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"
#include "platform/base/NamedObjectFile.h"

namespace skarn {
namespace {

constexpr const char* kEventKind = "event";
constexpr uint32_t kMagic = 0x56454B53;  // "SKEV"

// The state of an event as it lies in a named event's file (and in memory for an unnamed one).
struct EventState {
  uint32_t magic;
  uint32_t manualReset;
  uint32_t signalled;
  uint32_t reserved;
};

class EventObject : public KernelObject {
 public:
  // Unnamed event.
  EventObject(bool manualReset, bool initialState)
      : m_local{kMagic, manualReset ? 1u : 0u, initialState ? 1u : 0u, 0}, m_state(&m_local) {}
  // Named event over the state in its file.
  EventObject(std::unique_ptr<NamedObjectFile> file, EventState* mapped)
      : m_local{}, m_state(mapped), m_file(std::move(file)) {}
  ~EventObject() override {
    // Only a named event mapped its state; an unnamed one points into m_local and has nothing to
    // unmap.
    if (m_file) ::munmap(m_state, sizeof(EventState));
  }

  bool waitable() const override { return true; }
  bool signalled() const override { return signalledWord().load() != 0; }
  bool consume() override {
    // A manual-reset event stays signalled for every waiter. An auto-reset one hands its signal to
    // exactly one waiter, since only one compare-exchange from 1 to 0 can succeed.
    if (m_state->manualReset) return true;
    uint32_t expected = 1;
    return signalledWord().compare_exchange_strong(expected, 0);
  }
  void restore() override {
    // Puts back a signal that consume took; a manual-reset event never lost its signal.
    if (!m_state->manualReset) signalledWord().store(1);
  }
  bool sharedAcrossProcesses() const override { return m_file != nullptr; }

  void set(bool on) {
    {
      // The store is made under WaitLock's mutex, and waiters are woken only on set, since a reset
      // leaves nothing to wait for.
      std::lock_guard lock(WaitLock::mutex());
      signalledWord().store(on ? 1 : 0);
    }
    if (on) WaitLock::notifyAll();
  }

 private:
  // Atomic access through m_state works alike for m_local and for mapped state that other
  // processes also change.
  std::atomic_ref<uint32_t> signalledWord() const { return std::atomic_ref<uint32_t>(m_state->signalled); }

  EventState m_local;
  EventState* m_state;
  std::unique_ptr<NamedObjectFile> m_file;
};

HANDLE failEvent(DWORD error) {
  SetLastError(error);
  return nullptr;
}

EventState* mapState(const NamedObjectFile& file) {
  if (file.size() < sizeof(EventState)) return nullptr;
  void* p = ::mmap(nullptr, sizeof(EventState), PROT_READ | PROT_WRITE, MAP_SHARED, file.fd(), 0);
  return p == MAP_FAILED ? nullptr : static_cast<EventState*>(p);
}

HANDLE addNamed(NamedObjectFile::Result r) {
  if (!r.file) return failEvent(r.error);
  EventState* state = mapState(*r.file);
  if (!state) return failEvent(ERROR_NOT_ENOUGH_MEMORY);
  // A file whose magic does not match is unmapped and refused with ERROR_INVALID_HANDLE.
  if (state->magic != kMagic) {
    ::munmap(state, sizeof(EventState));
    return failEvent(ERROR_INVALID_HANDLE);
  }
  auto event = std::make_shared<EventObject>(std::move(r.file), state);
  HANDLE h = HandleTable::add(std::move(event));
  // An existing name is reported through the last error, even though the call succeeds.
  SetLastError(r.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL setState(HANDLE event, bool on) {
  auto object = HandleTable::getAs<EventObject>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->set(on);
  return TRUE;
}

}  // namespace
}  // namespace skarn

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name == nullptr || *name == '\0') {
    HANDLE h = skarn::HandleTable::add(std::make_shared<skarn::EventObject>(manualReset, initialState));
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  // The initial state is handed to the file as its starting bytes.
  skarn::EventState initial{skarn::kMagic, manualReset ? 1u : 0u, initialState ? 1u : 0u, 0};
  std::string_view bytes(reinterpret_cast<const char*>(&initial), sizeof initial);
  return skarn::addNamed(skarn::NamedObjectFile::create(skarn::kEventKind, name, sizeof initial, bytes));
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name) {
  if (name == nullptr || *name == '\0') return skarn::failEvent(ERROR_INVALID_PARAMETER);
  return skarn::addNamed(skarn::NamedObjectFile::open(skarn::kEventKind, name));
}

BOOL SetEvent(HANDLE event) {
  return skarn::setState(event, true);
}

BOOL ResetEvent(HANDLE event) {
  return skarn::setState(event, false);
}
