/*
 * Exports one tray icon as a D-Bus object. create opens a private connection, exports the object
 * path and then gives the connection's unique name to the watcher, after which a thread of the
 * Impl's own dispatches incoming calls. Answer turns item methods into pairs of posted button
 * messages, and property reads into replies that AppendProperty builds from fields held under
 * Impl::lock; the setters change those fields and then emit change signals. The icon is drawn
 * through GDI into the byte layout that the pixmap properties carry. Destroying the item stops and
 * joins the thread before the connection is closed.
 */
#include "platform/ui/StatusNotifierItem.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/WinGdi.h"

namespace skarn {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// IconPixels and AppendPixmaps both use this side, so the declared 32 × 32 always matches the 32 ×
// 32 × 4 = 4096 bytes sent.
constexpr int kIconSide = 32;
// This colour fills the bitmap before the icon is drawn; pixels still exactly this colour
// afterwards get alpha 0.
constexpr COLORREF kTransparentKey = RGB(255, 0, 254);

// The icon as ARGB32 pixels in network byte order, drawn on a key colour that becomes transparent.
std::vector<unsigned char> IconPixels(HICON icon) {
  std::vector<unsigned char> pixels;
  if (!icon) return pixels;
  // The memory DC takes the screen's format, so GetPixel reads back the colours as drawn; every
  // object made here is released below.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kIconSide, kIconSide);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH key = CreateSolidBrush(kTransparentKey);
  RECT all{0, 0, kIconSide, kIconSide};
  FillRect(dc, &all, key);
  DrawIconEx(dc, 0, 0, icon, kIconSide, kIconSide, 0, nullptr, DI_NORMAL);
  pixels.reserve(kIconSide * kIconSide * 4);
  // Rows go top to bottom, four bytes per pixel as alpha, red, green, blue. An opaque pure red
  // pixel becomes 255, 255, 0, 0, which read as a big-endian 32-bit word is ARGB.
  for (int y = 0; y < kIconSide; ++y)
    for (int x = 0; x < kIconSide; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const bool clear = c == kTransparentKey;
      pixels.push_back(clear ? 0 : 255);
      pixels.push_back(GetRValue(c));
      pixels.push_back(GetGValue(c));
      pixels.push_back(GetBValue(c));
    }
  SelectObject(dc, old);
  DeleteObject(key);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Wraps one value in a variant whose signature is "s" or "o"; an "o" signature appends it as an
// object path, anything else as a string.
void AppendVariantString(DBusMessageIter* into, const char* signature, const std::string& text) {
  DBusMessageIter variant;
  const char* value = text.c_str();
  dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, signature[0] == 'o' ? DBUS_TYPE_OBJECT_PATH : DBUS_TYPE_STRING,
                                 &value);
  dbus_message_iter_close_container(into, &variant);
}

// a(iiay): one pixmap, or none.
void AppendPixmaps(DBusMessageIter* into, const std::vector<unsigned char>& pixels) {
  DBusMessageIter array;
  dbus_message_iter_open_container(into, DBUS_TYPE_ARRAY, "(iiay)", &array);
  // An empty vector, as IconPixels returns for a null icon, yields an empty array rather than a
  // zero-sized pixmap.
  if (!pixels.empty()) {
    DBusMessageIter entry, bytes;
    dbus_int32_t side = kIconSide;
    dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &side);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &side);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "y", &bytes);
    const unsigned char* data = pixels.data();
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, static_cast<int>(pixels.size()));
    dbus_message_iter_close_container(&entry, &bytes);
    dbus_message_iter_close_container(&array, &entry);
  }
  dbus_message_iter_close_container(into, &array);
}

}  // namespace

// Impl holds state shared by the setters and the serving thread's Answer. connection and thread
// are set once in create, and the mutex guards only the fields after it.
struct StatusNotifierItem::Impl {
  DBusConnection* connection = nullptr;
  std::thread thread;
  std::atomic<bool> stop{false};

  std::mutex lock;  // guards the fields below
  HWND owner = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  std::string tip;
  std::vector<unsigned char> pixels;

  // stop is set before the join so that Serve leaves its loop after at most one 50 ms wait; the
  // connection is closed only once the thread that uses it has ended.
  ~Impl() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
  }

  // A zero callback message means the owner wants no notifications. Press and release go out as
  // two posted messages, with the icon id as wParam.
  void Post(UINT down, UINT up) {
    std::lock_guard guard(lock);
    if (!callbackMessage) return;
    PostMessage(owner, callbackMessage, id, static_cast<LPARAM>(down));
    PostMessage(owner, callbackMessage, id, static_cast<LPARAM>(up));
  }

  // Appends the named property's value as a variant. A name outside the known list falls into the
  // last branch and is answered as ToolTip, so callers check it with IsProperty or pass only that
  // list. The lock keeps tip, id and pixels steady while they are copied in.
  void AppendProperty(DBusMessageIter* into, const std::string& name) {
    std::lock_guard guard(lock);
    if (name == "Category") return AppendVariantString(into, "s", "ApplicationStatus");
    if (name == "Id") return AppendVariantString(into, "s", "skarn-" + std::to_string(id));
    if (name == "Title") return AppendVariantString(into, "s", tip);
    if (name == "Status") return AppendVariantString(into, "s", "Active");
    if (name == "IconName") return AppendVariantString(into, "s", "");
    if (name == "Menu") return AppendVariantString(into, "o", "/NO_DBUSMENU");
    DBusMessageIter variant;
    if (name == "ItemIsMenu") {
      dbus_bool_t no = FALSE;
      dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "b", &variant);
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &no);
    } else if (name == "IconPixmap") {
      dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "a(iiay)", &variant);
      AppendPixmaps(&variant, pixels);
    } else {  // ToolTip: (icon name, icon pixmaps, title, text)
      DBusMessageIter tooltip;
      const char* empty = "";
      const char* title = tip.c_str();
      dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &tooltip);
      dbus_message_iter_append_basic(&tooltip, DBUS_TYPE_STRING, &empty);
      // The tooltip has no icon; an empty pixmap array keeps the struct's signature intact.
      AppendPixmaps(&tooltip, {});
      dbus_message_iter_append_basic(&tooltip, DBUS_TYPE_STRING, &title);
      dbus_message_iter_append_basic(&tooltip, DBUS_TYPE_STRING, &empty);
      dbus_message_iter_close_container(&variant, &tooltip);
    }
    dbus_message_iter_close_container(into, &variant);
  }

  static bool IsProperty(const std::string& name) {
    for (const char* known :
         {"Category", "Id", "Title", "Status", "IconName", "Menu", "ItemIsMenu", "IconPixmap", "ToolTip"})
      if (name == known) return true;
    return false;
  }

  // Builds either the reply or an error reply for one method call, and the caller sends and frees
  // it. A call with no interface is taken as an item method.
  DBusMessage* Answer(DBusMessage* call) {
    const char* interface = dbus_message_get_interface(call);
    const std::string member = dbus_message_get_member(call) ? dbus_message_get_member(call) : "";
    const std::string iface = interface ? interface : "";
    if (iface == kItemInterface || iface.empty()) {
      // The panel says where the click was: the cursor is there, so a menu opens at the icon.
      dbus_int32_t x = 0, y = 0;
      // Only calls whose first two arguments are int32 values move the cursor; others leave it
      // where it is.
      if (dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID))
        SetCursorPos(x, y);
      if (member == "Activate")
        Post(WM_LBUTTONDOWN, WM_LBUTTONUP);
      else if (member == "SecondaryActivate")
        Post(WM_MBUTTONDOWN, WM_MBUTTONUP);
      else if (member == "ContextMenu")
        Post(WM_RBUTTONDOWN, WM_RBUTTONUP);
      else if (member != "Scroll")
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, member.c_str());
      return dbus_message_new_method_return(call);
    }
    if (iface == kPropertiesInterface && member == "Get") {
      const char* asked = nullptr;
      const char* name = nullptr;
      // The interface argument of Get is not compared; only the property name decides the answer.
      if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &asked, DBUS_TYPE_STRING, &name,
                                 DBUS_TYPE_INVALID) ||
          !IsProperty(name))
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, name ? name : "");
      DBusMessage* reply = dbus_message_new_method_return(call);
      DBusMessageIter out;
      dbus_message_iter_init_append(reply, &out);
      AppendProperty(&out, name);
      return reply;
    }
    // Every known property goes into one a{sv} dictionary, and each entry takes the lock on its
    // own.
    if (iface == kPropertiesInterface && member == "GetAll") {
      DBusMessage* reply = dbus_message_new_method_return(call);
      DBusMessageIter out, dict;
      dbus_message_iter_init_append(reply, &out);
      dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
      for (const char* name :
           {"Category", "Id", "Title", "Status", "IconName", "Menu", "ItemIsMenu", "IconPixmap", "ToolTip"}) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        AppendProperty(&entry, name);
        dbus_message_iter_close_container(&dict, &entry);
      }
      dbus_message_iter_close_container(&out, &dict);
      return reply;
    }
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, member.c_str());
  }

  // Signals and replies are left to other handlers. Every method call counts as handled, even when
  // Answer builds an error. When the caller flags that it wants no reply, the reply is freed
  // without being sent.
  static DBusHandlerResult OnMessage(DBusConnection* connection, DBusMessage* message, void* self) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessage* reply = static_cast<Impl*>(self)->Answer(message);
    if (reply) {
      if (!dbus_message_get_no_reply(message)) dbus_connection_send(connection, reply, nullptr);
      dbus_message_unref(reply);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  // Emits a change signal from the item's path and flushes it so that panels hear of it at once;
  // the setters call it after releasing the lock.
  void Signal(const char* name) {
    DBusMessage* signal = dbus_message_new_signal(kItemPath, kItemInterface, name);
    if (!signal) return;
    dbus_connection_send(connection, signal, nullptr);
    dbus_message_unref(signal);
    dbus_connection_flush(connection);
  }

  // Runs on the item's thread. Each pass waits up to 50 ms for traffic and dispatches it through
  // OnMessage, and the loop ends when stop is set or the connection is no longer open.
  void Serve() {
    while (!stop && dbus_connection_read_write_dispatch(connection, 50)) {
    }
  }
};

// SKARN_TRAY_BUS wins whenever it is set and non-empty. The session bus is used only while a
// backend is active; otherwise the address is empty, which create rejects.
std::string StatusNotifierItem::busAddress() {
  if (const char* own = std::getenv(kBusVariable); own && *own) return own;
  if (Backend::active())
    if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS"); session && *session) return session;
  return {};
}

std::unique_ptr<StatusNotifierItem> StatusNotifierItem::create(const std::string& address, HWND owner,
                                                               UINT id, UINT callbackMessage, HICON icon,
                                                               const std::string& tip) {
  if (address.empty()) return nullptr;
  // libdbus thread support must be set up before a connection is used from two threads. The static
  // runs the setup once per process, and a failure refuses every later create.
  static const bool threads = dbus_threads_init_default() != 0;
  if (!threads) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->owner = owner;
  impl->id = id;
  impl->callbackMessage = callbackMessage;
  impl->tip = tip;
  // The icon is drawn before connecting, so the first IconPixmap read already has it.
  impl->pixels = IconPixels(icon);
  DBusError error;
  dbus_error_init(&error);
  impl->connection = dbus_connection_open_private(address.c_str(), &error);
  // With no watcher on the bus, creation fails; on this and every later early return, the Impl
  // destructor closes the connection.
  if (!impl->connection || !dbus_bus_register(impl->connection, &error) ||
      !dbus_bus_name_has_owner(impl->connection, kWatcherName, &error)) {
    dbus_error_free(&error);
    return nullptr;
  }
  // With this off, a lost bus only ends Serve's loop instead of ending the process.
  dbus_connection_set_exit_on_disconnect(impl->connection, FALSE);
  DBusObjectPathVTable vtable{};
  vtable.message_function = &Impl::OnMessage;
  // The object is exported before the watcher hears of it, so the watcher's first queries find it;
  // until the thread starts, those queries wait in the connection's queue.
  if (!dbus_connection_register_object_path(impl->connection, kItemPath, &vtable, impl.get())) return nullptr;

  DBusMessage* call = dbus_message_new_method_call(kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                                                   "RegisterStatusNotifierItem");
  const char* service = dbus_bus_get_unique_name(impl->connection);
  dbus_message_append_args(call, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
  // Waits up to five seconds for the watcher's answer; an error or a timeout fails creation.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(impl->connection, call, 5000, &error);
  dbus_message_unref(call);
  if (!reply) {
    dbus_error_free(&error);
    return nullptr;
  }
  dbus_message_unref(reply);
  // The thread keeps a raw pointer because the Impl's address survives the move into the item, and
  // ~Impl joins the thread before that memory is freed.
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Serve(); });
  return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(impl)));
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::setCallbackMessage(UINT message) {
  std::lock_guard guard(m_impl->lock);
  m_impl->callbackMessage = message;
}

// An unchanged tip sends no signals. Title and ToolTip both report the tip, so both change signals
// go out after the lock is released.
void StatusNotifierItem::setTip(const std::string& tip) {
  {
    std::lock_guard guard(m_impl->lock);
    if (m_impl->tip == tip) return;
    m_impl->tip = tip;
  }
  m_impl->Signal("NewTitle");
  m_impl->Signal("NewToolTip");
}

// The icon is drawn outside the lock so property reads do not wait on the GDI work; only the swap
// of the pixel vector is guarded.
void StatusNotifierItem::setIcon(HICON icon) {
  std::vector<unsigned char> pixels = IconPixels(icon);
  {
    std::lock_guard guard(m_impl->lock);
    m_impl->pixels = std::move(pixels);
  }
  m_impl->Signal("NewIcon");
}

std::string StatusNotifierItem::serviceName() const {
  const char* name = dbus_bus_get_unique_name(m_impl->connection);
  return name ? name : "";
}

}  // namespace skarn
