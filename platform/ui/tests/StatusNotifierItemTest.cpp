// Tray icons on a panel's D-Bus: a private dbus-daemon and a watcher of the test's own stand in for
// the desktop's session bus and panel.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/base/Roots.h"
#include "platform/ui/StatusNotifierItem.h"
#include "platform/ui/Tray.h"
#include "platform/ui/tests/UiTestSupport.h"

// environ is passed to posix_spawnp so the daemon runs with the test's environment.
extern char** environ;

using namespace skarn;
using namespace skarn::testing;

namespace {

// The callback message the icon's owner receives; tests pick it out of the log by this value.
constexpr UINT kCallback = WM_APP + 0x4D2;

// A session bus of the test's own.
class PrivateBus {
 public:
  PrivateBus() {
    // Any leftover socket is removed first, because the wait below treats the socket's appearance
    // as the daemon being ready.
    const std::filesystem::path socket = Roots::runtime() / "dbus-test-socket";
    std::filesystem::remove(socket);
    address = "unix:path=" + socket.string();
    const std::string listen = "--address=" + address;
    // --nofork keeps the daemon as the spawned process, so its pid can be signalled and reaped in
    // the destructor.
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(), nullptr};
    if (posix_spawnp(&m_pid, "dbus-daemon", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      m_pid = 0;
    // Waits up to 500 times 10 ms for the daemon to create its socket.
    for (int i = 0; i < 500 && m_pid && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~PrivateBus() {
    if (!m_pid) return;
    // SIGTERM followed by waitpid, so the daemon is reaped when each test's fixture goes away.
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  bool running() const { return m_pid != 0; }
  std::string address;

 private:
  pid_t m_pid = 0;
};

DBusConnection* Connect(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  // A private connection is owned here and closed by Disconnect. dbus_bus_register obtains the
  // connection's unique name, and a connection that fails it is dropped, so the caller gets null.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (connection && !dbus_bus_register(connection, &error)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
  }
  dbus_error_free(&error);
  // Turns off exiting the process on disconnect, so the daemon stopping in teardown cannot end the
  // test run.
  if (connection) dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return connection;
}

void Disconnect(DBusConnection* connection) {
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

// The panel's watcher: takes the well-known name and records the items that register.
class Watcher {
 public:
  explicit Watcher(const std::string& address) : m_connection(Connect(address)) {
    DBusError error;
    dbus_error_init(&error);
    // The name is requested without queueing, so the item's later call addressed to it reaches
    // this connection.
    dbus_bus_request_name(m_connection, StatusNotifierItem::kWatcherName, DBUS_NAME_FLAG_DO_NOT_QUEUE,
                          &error);
    dbus_error_free(&error);
    DBusObjectPathVTable vtable{};
    vtable.message_function = &Watcher::OnMessage;
    dbus_connection_register_object_path(m_connection, "/StatusNotifierWatcher", &vtable, this);
    m_thread = std::thread([this] {
      // The 20 ms timeout bounds how long the destructor waits for the loop to see m_stop.
      while (!m_stop && dbus_connection_read_write_dispatch(m_connection, 20)) {
      }
    });
  }
  ~Watcher() {
    m_stop = true;
    // The thread is joined before the connection is closed, because the loop is still using it.
    m_thread.join();
    Disconnect(m_connection);
  }
  std::vector<std::string> registered() {
    std::lock_guard lock(m_lock);
    // Returns a copy under the lock, because OnMessage appends from the dispatch thread.
    return m_registered;
  }

 private:
  static DBusHandlerResult OnMessage(DBusConnection* connection, DBusMessage* message, void* self) {
    // Only RegisterStatusNotifierItem is handled; other calls are passed on as not handled.
    if (!dbus_message_is_method_call(message, StatusNotifierItem::kWatcherName, "RegisterStatusNotifierItem"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* service = nullptr;
    dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
    {
      auto* watcher = static_cast<Watcher*>(self);
      std::lock_guard lock(watcher->m_lock);
      // A call without a string argument is recorded as an empty name.
      watcher->m_registered.push_back(service ? service : "");
    }
    // An empty method return answers the item, whose registering call waits for a reply.
    DBusMessage* reply = dbus_message_new_method_return(message);
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  DBusConnection* m_connection;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<std::string> m_registered;
};

// What a panel asks of an item.
class Panel {
 public:
  explicit Panel(const std::string& address) : m_connection(Connect(address)) {}
  ~Panel() { Disconnect(m_connection); }

  // Sends the method with the position 10, 20 a panel gives. The result is true only when a normal
  // reply came back within the five-second wait.
  bool Call(const std::string& service, const char* method) {
    DBusMessage* call = dbus_message_new_method_call(service.c_str(), "/StatusNotifierItem",
                                                     "org.kde.StatusNotifierItem", method);
    dbus_int32_t x = 10, y = 20;
    dbus_message_append_args(call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID);
    DBusMessage* reply = Send(call);
    if (reply) dbus_message_unref(reply);
    return reply != nullptr;
  }
  // A string property, or the title of the tool tip.
  std::string Text(const std::string& service, const char* property) {
    DBusMessage* call = dbus_message_new_method_call(service.c_str(), "/StatusNotifierItem",
                                                     "org.freedesktop.DBus.Properties", "Get");
    const char* iface = "org.kde.StatusNotifierItem";
    // Properties.Get takes the interface name and the property name, both as strings.
    dbus_message_append_args(call, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusMessage* reply = Send(call);
    // A failed call returns a marker that matches no expected text, so a failing expectation shows
    // it.
    if (!reply) return "<no reply>";
    DBusMessageIter it, variant;
    dbus_message_iter_init(reply, &it);
    // Get's reply holds one variant. ToolTip is a struct of icon name, pixmaps, title and
    // description, and two steps reach the title. Plain string properties are read directly.
    dbus_message_iter_recurse(&it, &variant);
    const char* text = "";
    if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRUCT) {
      DBusMessageIter fields;
      dbus_message_iter_recurse(&variant, &fields);
      dbus_message_iter_next(&fields);  // icon name
      dbus_message_iter_next(&fields);  // pixmaps
      dbus_message_iter_get_basic(&fields, &text);
    } else if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
      dbus_message_iter_get_basic(&variant, &text);
    }
    // Copied before unref, because text points into the reply.
    std::string out = text;
    dbus_message_unref(reply);
    return out;
  }
  bool HasOwner(const std::string& name) {
    return dbus_bus_name_has_owner(m_connection, name.c_str(), nullptr);
  }

 private:
  DBusMessage* Send(DBusMessage* call) {
    // Blocks up to 5000 ms. The call message is released here either way, so callers must not
    // touch it afterwards.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, 5000, nullptr);
    dbus_message_unref(call);
    return reply;
  }
  DBusConnection* m_connection;
};

NOTIFYICONDATA IconData(HWND hwnd, const char* tip) {
  NOTIFYICONDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = hwnd;
  // uID 1 with the owner window identifies the icon in later Shell_NotifyIcon and Tray calls.
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kCallback;
  d.hIcon = LoadIcon(nullptr, IDI_INFORMATION);
  // d{} zeroed the tip, and strncpy leaves its last byte alone, so the tip stays terminated.
  std::strncpy(d.szTip, tip, sizeof d.szTip - 1);
  return d;
}

class StatusNotifierItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own daemon through m_bus, built before SetUp; if it could not start, the
    // test is skipped.
    if (!m_bus.running()) GTEST_SKIP() << "dbus-daemon cannot be started";
    // Points StatusNotifierItem at the private bus through its variable, and TearDown removes it.
    setenv(StatusNotifierItem::kBusVariable, m_bus.address.c_str(), 1);
    Recorder::log().clear();
    Recorder::registerClass();
    m_owner = makeTopLevel("Owner", WS_POPUP);
  }
  void TearDown() override {
    unsetenv(StatusNotifierItem::kBusVariable);
    if (m_owner) DestroyWindow(m_owner);
  }
  // Polls up to 500 rounds, pumping messages and collecting the lParam of each kCallback message
  // sent to the owner. It sleeps 5 ms between rounds until count have come. Clearing the log each
  // round keeps a message from being counted twice.
  std::vector<LPARAM> CallbacksAfter(size_t count) {
    std::vector<LPARAM> out;
    for (int round = 0; round < 500 && out.size() < count; ++round) {
      pump();
      for (const Received& r : Recorder::log())
        if (r.hwnd == m_owner && r.msg == kCallback) out.push_back(r.lParam);
      Recorder::log().clear();
      if (out.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
  }

  PrivateBus m_bus;
  HWND m_owner = nullptr;
};

TEST_F(StatusNotifierItemTest, AnIconRegistersWithTheWatcherAndItsClicksComeBack) {
  Watcher watcher(m_bus.address);
  Panel panel(m_bus.address);
  NOTIFYICONDATA d = IconData(m_owner, "Alarm Manager");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  // The test expects the registration to have reached the watcher by the time NIM_ADD returns.
  ASSERT_EQ(watcher.registered().size(), 1u);
  const std::string service = watcher.registered()[0];
  EXPECT_EQ(panel.Text(service, "ToolTip"), "Alarm Manager");
  EXPECT_EQ(panel.Text(service, "Status"), "Active");
  EXPECT_TRUE(Tray::find(m_owner, 1)) << "the recorded state is kept";

  // Moving the cursor to 0,0 first shows that the ContextMenu call, with its 10, 20, is what moved
  // it.
  SetCursorPos(0, 0);
  ASSERT_TRUE(panel.Call(service, "ContextMenu"));
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 10) << "a menu the click opens shows where the panel was clicked";
  EXPECT_EQ(cursor.y, 20);
  ASSERT_TRUE(panel.Call(service, "Activate"));
  // ContextMenu is expected to arrive as a right press and release, and Activate as a left press
  // and release, in call order.
  EXPECT_EQ(CallbacksAfter(4),
            (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

  std::strcpy(d.szTip, "Two alarms");
  // Only NIF_TIP is set, so the modify changes just the tip, which the item reports as its Title.
  d.uFlags = NIF_TIP;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  EXPECT_EQ(panel.Text(service, "Title"), "Two alarms");

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  // Once the icon is deleted, its unique name has no owner on the bus.
  EXPECT_FALSE(panel.HasOwner(service)) << "the item leaves the bus with its icon";
}

TEST_F(StatusNotifierItemTest, WithoutAWatcherTheIconStaysAsItWas) {
  // With no watcher on the bus, create gives null, and the icon is still added to the Tray record.
  EXPECT_EQ(StatusNotifierItem::create(m_bus.address, m_owner, 1, kCallback, nullptr, "x"), nullptr);
  NOTIFYICONDATA d = IconData(m_owner, "Alarm Manager");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  ASSERT_TRUE(Tray::click(m_owner, 1, Headless::Right));
  // A right click through Tray reaches the owner as move, press, release.
  EXPECT_EQ(CallbacksAfter(3), (std::vector<LPARAM>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP}));
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
}

}  // namespace
