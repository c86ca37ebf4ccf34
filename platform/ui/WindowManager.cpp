/*
 * Builds the process-wide window manager on first use: the desktop window, the built-in control
 * classes, the common controls and the dialog class. It then keeps the window table keyed by
 * handle, the class list with its atom numbering and name lookup, and one message queue per
 * thread, made when the thread first asks for it. A thread-local guard ties each queue to its
 * thread, so when the thread ends, any sends still waiting on that queue are marked done and their
 * senders woken. The free geometry helpers climb parent links up to the desktop to turn
 * parent-relative coordinates into screen ones. Callers hold the lock, except for wakeAll and
 * queueEnded, which take it themselves.
 */
#include "platform/base/WinText.h"
#include "platform/ui/WindowManager.h"

#include "platform/base/Thread.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/UiClock.h"

namespace skarn {

namespace {

// Ends the thread's queue when the thread ends: senders waiting on it get 0.
struct QueueGuard {
  // 0 means no queue was made on this thread; currentQueue sets it when it makes one.
  DWORD thread = 0;
  ~QueueGuard() {
    if (thread) WindowManager::get().queueEnded(thread);
  }
};
thread_local QueueGuard t_queueGuard;

bool sameName(const WindowClass& cls, LPCSTR name) {
  // Integer-resource names are compared by atom, other names case-insensitively by text.
  if (IS_INTRESOURCE(name)) return cls.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return _stricmp(cls.name.c_str(), name) == 0;
}

}  // namespace

DWORD currentThreadId() {
  // Read once per thread, on the first call, and cached after that.
  thread_local DWORD id = GetCurrentThreadId();
  return id;
}

WindowManager& WindowManager::get() {
  // Never taken down: a thread can outlive the start of the process's exit (a server's worker, a
  // thread's own end that gives up its queue) and still reach its windows and queue.
  static WindowManager* const manager = new WindowManager;
  return *manager;
}

WindowManager::WindowManager() {
  auto desktopClass = std::make_shared<WindowClass>();
  desktopClass->name = "#32769";
  desktopClass->atom = 32769;
  desktopClass->system = true;
  desktopClass->proc = DefWindowProc;
  m_classes.push_back(desktopClass);
  auto desk = std::make_unique<Window>();
  desk->cls = desktopClass;
  desk->proc = DefWindowProc;
  desk->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  desk->window = desk->client = desk->normal = {0, 0, kScreenWidth, kScreenHeight};
  // The desktop is added before any class is registered and covers the fixed screen size.
  m_desktop = add(std::move(desk)).handle;
  addSystemClass("Static", controls::staticProc, 0, IDC_ARROW);
  addSystemClass("Button", controls::buttonProc, CS_DBLCLKS, IDC_ARROW);
  addSystemClass("Edit", controls::editProc, CS_DBLCLKS, IDC_IBEAM);
  addSystemClass("ListBox", controls::listBoxProc, CS_DBLCLKS, IDC_ARROW);
  addSystemClass("ScrollBar", controls::scrollBarProc, CS_DBLCLKS, IDC_ARROW);
  addSystemClass("ComboBox", controls::comboBoxProc, CS_DBLCLKS, IDC_ARROW);
  controls::registerCommonControlClasses(*this);
  auto dialogClass = std::make_shared<WindowClass>();
  dialogClass->name = "#32770";
  // A preset atom is kept by addClass, because only a zero atom gets a new one.
  dialogClass->atom = 0x8002;
  dialogClass->proc = controls::dialogClassProc;
  dialogClass->style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
  // Every dialog window gets three pointer-sized extra bytes: 24 where pointers are 8 bytes.
  dialogClass->windowExtraBytes = 3 * static_cast<int>(sizeof(LONG_PTR));
  dialogClass->system = true;
  dialogClass->cursor = LoadCursor(nullptr, IDC_ARROW);
  addClass(std::move(dialogClass));
  // The watchers start only after the desktop and every built-in class exist.
  UiClock::watch();
  SessionEnd::watch();
  SessionWindows::install();
}

void WindowManager::addSystemClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = proc;
  cls->style = style | CS_GLOBALCLASS;
  cls->system = true;
  cls->cursor = LoadCursor(nullptr, cursor);
  addClass(std::move(cls));
}

HWND WindowManager::handleFor(uint32_t index) {
  // The process slot in the high bits makes handles unique across the session's processes.
  return ipc::WindowDirectory::handleFor(index);
}

Window* WindowManager::find(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? nullptr : it->second.get();
}

Window& WindowManager::add(std::unique_ptr<Window> window) {
  // Indexes are not reused until all of them were handed out once; then the first free one.
  HWND h = nullptr;
  // Skips handles still in use. Once the index passes kMaxIndex it wraps to 1 and probes upward,
  // so freed handles are reused only after wrapping.
  while (!h || m_windows.count(h)) {
    if (m_nextIndex > ipc::WindowDirectory::kMaxIndex) m_nextIndex = 1;
    h = handleFor(m_nextIndex++);
  }
  window->handle = h;
  Window& ref = *window;
  m_windows[h] = std::move(window);
  return ref;
}

void WindowManager::remove(HWND hwnd) {
  m_windows.erase(hwnd);
}

std::vector<HWND> WindowManager::allWindows() const {
  std::vector<HWND> out;
  for (const auto& [h, w] : m_windows) out.push_back(h);
  return out;
}

std::shared_ptr<WindowClass> WindowManager::findOwnClass(LPCSTR name, HINSTANCE instance) {
  for (const auto& cls : m_classes)
    if (!cls->system && cls->instance == instance && sameName(*cls, name)) return cls;
  return nullptr;
}

std::shared_ptr<WindowClass> WindowManager::findClass(LPCSTR name, HINSTANCE instance) {
  // Lookup runs in four passes: the instance's own class, then global classes, then system
  // classes, then any class with the name.
  if (auto own = findOwnClass(name, instance)) return own;
  for (const auto& cls : m_classes)
    if ((cls->style & CS_GLOBALCLASS) && sameName(*cls, name)) return cls;
  for (const auto& cls : m_classes)
    if (cls->system && sameName(*cls, name)) return cls;
  // Modules of this system share one process image, so a class registered under another module's
  // instance handle is still found by name.
  for (const auto& cls : m_classes)
    if (sameName(*cls, name)) return cls;
  return nullptr;
}

ATOM WindowManager::addClass(std::shared_ptr<WindowClass> cls) {
  for (const auto& other : m_classes)
    if (_stricmp(other->name.c_str(), cls->name.c_str()) == 0) cls->atom = other->atom;
  if (!cls->atom) cls->atom = m_nextAtom++;
  m_classes.push_back(std::move(cls));
  return m_classes.back()->atom;
}

bool WindowManager::removeClass(LPCSTR name, HINSTANCE instance) {
  for (auto it = m_classes.begin(); it != m_classes.end(); ++it)
    if (!(*it)->system && (*it)->instance == instance && sameName(**it, name)) {
      m_classes.erase(it);
      return true;
    }
  return false;
}

std::shared_ptr<MessageQueue> WindowManager::currentQueue() {
  DWORD tid = currentThreadId();
  // operator[] inserts an empty entry for a new thread id, which is then filled, and the thread's
  // guard is armed to end this queue with the thread.
  auto& q = m_queues[tid];
  if (!q) {
    q = std::make_shared<MessageQueue>(tid);
    t_queueGuard.thread = tid;
  }
  return q;
}

std::shared_ptr<MessageQueue> WindowManager::queueOf(DWORD threadId) {
  auto it = m_queues.find(threadId);
  return it == m_queues.end() ? nullptr : it->second;
}

void WindowManager::wakeAll() {
  UiLock lock(m_mutex);
  for (auto& [id, q] : m_queues) q->wake.notify_all();
}

void WindowManager::queueEnded(DWORD threadId) {
  UiLock lock(m_mutex);
  auto it = m_queues.find(threadId);
  if (it == m_queues.end()) return;
  // A copy keeps the queue alive after its entry is erased. Marking each pending send done and
  // waking its sender ends their waits.
  auto q = it->second;
  q->alive = false;
  for (auto& s : q->sent) {
    s->done = true;
    if (s->sender) s->sender->wake.notify_all();
  }
  q->sent.clear();
  m_queues.erase(it);
}

POINT clientOriginOnScreen(WindowManager& wm, const Window& w) {
  // Each client rectangle is relative to its parent's client area, so the ancestors' client
  // origins are summed up to the desktop: client (5,5) in a parent whose client sits at (100,50)
  // gives (105,55).
  POINT p{w.client.left, w.client.top};
  for (Window* parent = wm.find(w.parent); parent && parent->handle != wm.desktop();
       parent = wm.find(parent->parent)) {
    p.x += parent->client.left;
    p.y += parent->client.top;
  }
  return p;
}

RECT windowRectOnScreen(WindowManager& wm, const Window& w) {
  RECT r = w.window;
  for (Window* parent = wm.find(w.parent); parent && parent->handle != wm.desktop();
       parent = wm.find(parent->parent)) {
    r.left += parent->client.left;
    r.right += parent->client.left;
    r.top += parent->client.top;
    r.bottom += parent->client.top;
  }
  return r;
}

bool isVisibleChain(WindowManager& wm, const Window& w) {
  // A window counts as visible only if it and every ancestor below the desktop have WS_VISIBLE; a
  // broken parent link ends the walk as visible.
  for (const Window* p = &w; p && p->handle != wm.desktop(); p = wm.find(p->parent))
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

HWND topLevelOf(WindowManager& wm, HWND hwnd) {
  Window* w = wm.find(hwnd);
  while (w && w->parent && w->parent != wm.desktop()) w = wm.find(w->parent);
  return w ? w->handle : nullptr;
}

}  // namespace skarn
