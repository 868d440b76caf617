// A session bus of the test's own (`dbus-run-session`, a real dbus-daemon with the session
// configuration), and a small notification server on it that owns
// org.freedesktop.Notifications and records every notification it is sent. Tests point the
// client at the bus with DBUS_SESSION_BUS_ADDRESS (or the notifier's busAddress).
#pragma once

#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lv::test {

class SessionBus {
 public:
  // Starts `dbus-run-session -- sh -c 'echo $DBUS_SESSION_BUS_ADDRESS; exec sleep 3600'`; address()
  // is empty when it did not start within 10 s.
  SessionBus() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: one kill ends the daemon too
    posix_spawnattr_setpgroup(&attr, 0);
    const char* argv[] = {
        "dbus-run-session", "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 3600", nullptr};
    const int rc = posix_spawnp(&pid_, "dbus-run-session", &fa, &attr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (const auto nl = line.find('\n'); nl != std::string::npos) address_ = line.substr(0, nl);
  }
  ~SessionBus() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// Owns org.freedesktop.Notifications on a bus and answers Notify with increasing ids.
class NotificationServer {
 public:
  struct Notification {
    uint32_t id;
    std::string appName, summary, body;
    std::vector<std::string> actions;
  };

  explicit NotificationServer(const std::string& busAddress) : address_(busAddress) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return ready_ || failed_; });
  }
  ~NotificationServer() {
    g_main_context_invoke(
        context_,
        [](gpointer l) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(l));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // The name is owned on the bus.
  bool ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_;
  }
  std::vector<Notification> received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // Waits until at least `count` notifications arrived.
  bool WaitFor(size_t count, double seconds = 10) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [&] { return received_.size() >= count; });
  }
  // The player clicks notification `id`: ActionInvoked(id, "default").
  void Click(uint32_t id) {
    struct Args {
      NotificationServer* self;
      uint32_t id;
    };
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* a = static_cast<Args*>(data);
          g_dbus_connection_emit_signal(a->self->bus_, nullptr, "/org/freedesktop/Notifications",
                                        "org.freedesktop.Notifications", "ActionInvoked",
                                        g_variant_new("(us)", a->id, "default"), nullptr);
          return G_SOURCE_REMOVE;
        },
        new Args{this, id}, [](gpointer data) { delete static_cast<Args*>(data); });
  }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
      "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
      "</interface></node>";

  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<NotificationServer*>(data);
    if (g_strcmp0(method, "Notify") == 0) {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      GVariantIter* actions;
      GVariant* hints;
      gint32 expire;
      g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                    &expire);
      Notification n{0, app, summary, body, {}};
      const gchar* a;
      while (g_variant_iter_next(actions, "&s", &a)) n.actions.push_back(a);
      g_variant_iter_free(actions);
      g_variant_unref(hints);
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        n.id = static_cast<uint32_t>(self->received_.size() + 1);
        self->received_.push_back(n);
      }
      self->cv_.notify_all();
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", n.id));
    } else if (g_strcmp0(method, "GetCapabilities") == 0) {
      const gchar* caps[] = {"body", "actions", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "test", "lettrovex", "1", "1.2"));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void Run() {
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* info = bus_ ? g_dbus_node_info_new_for_xml(kXml, nullptr) : nullptr;
    guint object = 0;
    if (info) {
      static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
      object = g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications", info->interfaces[0],
                                                 &vtable, this, nullptr, nullptr);
    }
    bool owned = false;
    if (object) {
      GVariant* r = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) {
        guint32 result = 0;
        g_variant_get(r, "(u)", &result);
        owned = result == 1;  // primary owner
        g_variant_unref(r);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_ = owned;
      failed_ = !owned;
    }
    cv_.notify_all();
    if (error) g_error_free(error);
    g_main_loop_run(loop_);
    if (object) g_dbus_connection_unregister_object(bus_, object);
    if (info) g_dbus_node_info_unref(info);
    if (bus_) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    g_main_context_pop_thread_default(context_);
  }

  std::string address_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool ready_ = false;
  bool failed_ = false;
  std::vector<Notification> received_;
};

}  // namespace lv::test
