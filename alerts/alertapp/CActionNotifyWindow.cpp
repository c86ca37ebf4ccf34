/*
 * Runs the hidden message window through which other threads reach the action-notify thread. They
 * send its private messages, and WindowProc dispatches them to the instance stored in the window's
 * user data. For a fired alarm, the event is looked up by task id and its source's notification
 * object is created on demand from the configured class. OnAlarmEvent is then called with the
 * feedback object. Notification objects are attached from a marshalled stream, created or released
 * only through this window. Create must run on the thread that pumps the window's messages.
 */
#include "alerts/alertapp/CActionNotifyWindow.h"

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/AlertTrace.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "platform/base/Base.h"
#include "platform/com/COM.h"

namespace {
constexpr const char* kActionNotifyClass = "AlertAppActionNotify";
}  // namespace

CActionNotifyWindow::CActionNotifyWindow(CAlarmManager* manager, IAlarmFeedback* feedback)
    : m_manager(manager), m_feedback(feedback) {}

CActionNotifyWindow::~CActionNotifyWindow() {
  if (m_hwnd) DestroyWindow(m_hwnd);
}

HWND CActionNotifyWindow::Create() {
  WNDCLASS wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.lpszClassName = kActionNotifyClass;
  // The result is not needed here: if the class is already registered by an earlier Create,
  // CreateWindowEx still finds it by name.
  RegisterClass(&wc);
  m_hwnd = CreateWindowEx(0, kActionNotifyClass, kActionNotifyWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                          nullptr, wc.hInstance, nullptr);
  // Until the user data is set, WindowProc finds no instance and passes every message, including
  // those sent during creation, to DefWindowProc.
  if (m_hwnd) SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return m_hwnd;
}

bool CActionNotifyWindow::CreateNotification(CAlarmAddinEntry* entry) {
  // Client-registered sources have no notification class string, so nothing is created for them
  // here.
  if (entry->clsidNotification.empty()) return false;
  std::u16string wide = skarn::com::Utf8ToUtf16(entry->clsidNotification);
  CLSID clsid;
  if (FAILED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid))) return false;
  CComPtr<IAlarmNotification> notification;
  if (FAILED(CoCreateInstance(clsid, nullptr, kAlarmClassContext, IAlarmNotification::kIID,
                              reinterpret_cast<void**>(&notification))))
    return false;
  // The object is stored on the entry without a lock, because only this thread touches the entry's
  // notification member.
  entry->notification = notification;
  return true;
}

void CActionNotifyWindow::OnAlarmFired(DWORD taskId) {
  // This is a copy taken under the manager's event lock, so it stays valid even if the event is
  // removed meanwhile.
  std::optional<CAlarmEvent> event = m_manager->FindEventByTask(taskId);
  if (!event) return;
  AlertTrace("AlertApp: Alarm Triggered. AppID: %d Key = %d.\n", static_cast<int>(event->idApp),
             static_cast<int>(event->idKey));
  std::shared_ptr<CAlarmAddinEntry> entry = m_manager->FindEntry(event->idApp);
  if (!entry) return;
  // A client-registered source gets its object only through WM_ACTION_ATTACH_NOTIFY. A configured
  // source without one has it created here. If creation fails the pointer stays null, and the
  // alarm is dropped below.
  if (!entry->notification && !entry->clientRegistered) CreateNotification(entry.get());
  // A local reference keeps the object alive for the call even if the entry's member is released
  // meanwhile.
  CComPtr<IAlarmNotification> notification = entry->notification;
  if (!notification) return;
  CComBSTR user;
  user.Attach(skarn::com::AllocBstr(std::string_view(event->user)));
  // The feedback UI counts the texts it is given on each thread. Comparing the count before and
  // after this synchronous call shows whether the source delivered this alarm's text during it.
  const unsigned textsBefore = CAlarmFeedbackUI::TextsGivenOnThisThread();
  notification->OnAlarmEvent(event->idApp, event->idKey, user, m_feedback);
  // The source gave the alarm's text: it rang, and a reload that reports it again does not ring it
  // twice. (One whose source no longer knew it rings when it is reported again.)
  if (CAlarmFeedbackUI::TextsGivenOnThisThread() != textsBefore) m_manager->NoteAlarmRung(*event);
}

LRESULT CALLBACK CActionNotifyWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CActionNotifyWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
  // For the notification messages wParam carries an entry pointer. For WM_ACTION_ALARM_FIRED it
  // carries a task id, which is cast back below.
  auto* entry = reinterpret_cast<CAlarmAddinEntry*>(wParam);
  switch (message) {
    case WM_ACTION_ALARM_FIRED:
      self->OnAlarmFired(static_cast<DWORD>(wParam));
      return 0;
    case WM_ACTION_RELEASE_NOTIFY:
      // Release leaves the member null, so a configured source's next alarm creates a new object.
      if (entry) entry->notification.Release();
      return 0;
    case WM_ACTION_ATTACH_NOTIFY: {
      auto* stream = reinterpret_cast<IStream*>(lParam);
      if (!entry || !stream) return 0;
      IAlarmNotification* notification = nullptr;
      // Unmarshals a proxy usable on this thread and releases the stream. The stream was
      // marshalled on the engine thread by CAlarmManager::InitializeNewAddin.
      if (FAILED(CoGetInterfaceAndReleaseStream(stream, IAlarmNotification::kIID,
                                                reinterpret_cast<void**>(&notification))))
        return 0;
      // Attach takes the returned reference without adding another. The result 1 tells the sender
      // the object was attached.
      entry->notification.Attach(notification);
      return 1;
    }
    case WM_ACTION_CREATE_NOTIFY:
      // Returns 1 only when the entry exists and the object was created.
      return entry && CreateNotification(entry) ? 1 : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
