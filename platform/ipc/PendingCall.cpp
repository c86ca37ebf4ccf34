/*
 * Hands a call's result from the completing thread to waiters. complete() records status and
 * payload once and sets m_done with release, so done() readers see the payload. It then wakes
 * waitUntil and runs the onDone callback outside the lock.
 */
#include "platform/ipc/Bus.h"

namespace skarn::ipc {

bool PendingCall::done() const {
  return m_done.load(std::memory_order_acquire);
}

bool PendingCall::waitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(m_mutex);
  return m_cv.wait_until(lock, deadline, [&] { return m_done.load(); });
}

Status PendingCall::status() const {
  std::lock_guard lock(m_mutex);
  return m_status;
}

const std::vector<uint8_t>& PendingCall::payload() const {
  return m_payload;
}

void PendingCall::onDone(std::function<void()> f) {
  std::unique_lock lock(m_mutex);
  if (!m_done) {
    // One slot: a second onDone before completion replaces the first.
    m_onDone = std::move(f);
    return;
  }
  // Already complete: runs at once on the caller's thread.
  lock.unlock();
  if (f) f();
}

void PendingCall::complete(Status status, std::vector<uint8_t> payload) {
  std::function<void()> f;
  {
    std::lock_guard lock(m_mutex);
    if (m_done) return;
    m_status = status;
    m_payload = std::move(payload);
    m_done.store(true, std::memory_order_release);
    f = std::move(m_onDone);
  }
  m_cv.notify_all();
  if (f) f();
}

}  // namespace skarn::ipc
