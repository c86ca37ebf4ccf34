#include "platform/ui/QueueWake.h"

#include "platform/base/WakeEvent.h"
#include "platform/ui/Backend.h"

namespace skarn {

namespace {
// The wake of the queue the calling thread sleeps on the bus with (see QueueWake::beginBusWait).
thread_local const QueueWake* t_busWait = nullptr;
}  // namespace

QueueWake::QueueWake() = default;
QueueWake::~QueueWake() = default;

WakeEvent* QueueWake::beginBusWait() {
  if (!m_event) m_event = std::make_unique<WakeEvent>();
  if (!m_event->valid()) return nullptr;
  t_busWait = this;
  m_inBusWait = true;
  return m_event.get();
}

void QueueWake::endBusWait() {
  m_inBusWait = false;
  t_busWait = nullptr;
}

void QueueWake::notify_all() {
  ++m_notifications;
  m_cv.notify_all();
  if (m_inBusWait.load() && t_busWait != this) m_event->set();
  if (inDisplayWait.load())
    if (Backend* backend = Backend::active()) backend->wake();
}

}  // namespace skarn
