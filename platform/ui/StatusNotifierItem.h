// Notification-area icons on a desktop's panel: a StatusNotifierItem on the session's D-Bus for
// each icon, registered with the panel's StatusNotifierWatcher ("org.kde.StatusNotifierWatcher").
//
// Used by Shell_NotifyIcon (Tray.cpp) when there is such a watcher: on the sdl display through the
// session bus of DBUS_SESSION_BUS_ADDRESS; on any display through the bus that SKARN_TRAY_BUS
// names (tests). Without a watcher the icons stay as they are (a window on the sdl display, the
// recorded state on the headless one).
//
// Each item has its own connection and is registered under that connection's unique name, with
// the object "/StatusNotifierItem". It answers the properties Category ("ApplicationStatus"), Id,
// Title and ToolTip (the tip), Status ("Active"), IconName (""), IconPixmap (the icon, ARGB32 in
// network byte order), ItemIsMenu (false) and Menu ("/NO_DBUSMENU"); the methods Activate,
// SecondaryActivate and ContextMenu post the icon's callback message with the left, middle or
// right button's press and release, as a click on the icon would; Scroll does nothing. A changed
// tip or icon is signalled (NewTitle, NewToolTip, NewIcon). Calls are served on a thread of the
// item's own; the callback messages are posted, so the owner's thread sees them in its queue.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn {

class StatusNotifierItem {
 public:
  static constexpr const char* kBusVariable = "SKARN_TRAY_BUS";
  static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

  // The bus to use for this process: SKARN_TRAY_BUS, else on the sdl display the session bus;
  // empty when there is none.
  static std::string busAddress();

  // Connects, exports the item and registers it with the watcher; null when the bus has no
  // watcher or the registration fails.
  static std::unique_ptr<StatusNotifierItem> create(const std::string& busAddress, HWND owner, UINT id,
                                                    UINT callbackMessage, HICON icon, const std::string& tip);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void setCallbackMessage(UINT message);
  void setTip(const std::string& tip);
  void setIcon(HICON icon);
  // The connection's unique name, under which the watcher knows the item.
  std::string serviceName() const;

  struct Impl;

 private:
  explicit StatusNotifierItem(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace skarn
