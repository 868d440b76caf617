#include "platform/sdk/DesktopNotifier.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/services/Log.h"

namespace lv {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 5000;
constexpr auto kRetryAfter = std::chrono::seconds(10);

}  // namespace

struct DesktopNotifier::Loop {
  GMainContext* context = nullptr;
  std::pair<Loop*, const DesktopNotifier::Opened*> target{};  // what the bus signals reach
  GMainLoop* loop = nullptr;
  GDBusConnection* bus = nullptr;
  guint actionSignal = 0;
  guint closedSignal = 0;
  std::map<guint32, std::string> keys;  // the server's notification id -> our key
  std::chrono::steady_clock::time_point nextTry{};
  bool stopped = false;
  // Per kind: when one was last shown, and those held back since.
  struct Kind {
    std::optional<std::chrono::steady_clock::time_point> lastShown;
    int held = 0;
    std::unique_ptr<Pending> latest;
    bool flushScheduled = false;
  };
  std::map<std::string, Kind> kinds;
};

struct DesktopNotifier::Pending {
  DesktopNotifier* owner;
  Loop* loop;
  std::string key, title, body, kind;
};

namespace {

// Texts from the network: only valid UTF-8 may go on the bus.
std::string ValidUtf8(const std::string& s) {
  gchar* v = g_utf8_make_valid(s.c_str(), static_cast<gssize>(s.size()));
  std::string out(v);
  g_free(v);
  return out;
}

}  // namespace

std::string DesktopNotifier::SessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::error_code ec;
    const std::filesystem::path bus = std::filesystem::path(run) / "bus";
    if (std::filesystem::exists(bus, ec)) return "unix:path=" + bus.string();
  }
  return {};
}

DesktopNotifier::DesktopNotifier(Options options, Opened opened)
    : options_(std::move(options)), opened_(std::move(opened)), loop_(std::make_unique<Loop>()) {
  loop_->context = g_main_context_new();
  loop_->loop = g_main_loop_new(loop_->context, FALSE);
  thread_ = std::thread([this] { Run(); });
}

DesktopNotifier::~DesktopNotifier() { Stop(); }

void DesktopNotifier::Run() {
  g_main_context_push_thread_default(loop_->context);
  g_main_loop_run(loop_->loop);
  if (loop_->bus) {
    if (loop_->actionSignal) g_dbus_connection_signal_unsubscribe(loop_->bus, loop_->actionSignal);
    if (loop_->closedSignal) g_dbus_connection_signal_unsubscribe(loop_->bus, loop_->closedSignal);
    g_dbus_connection_close_sync(loop_->bus, nullptr, nullptr);
    g_object_unref(loop_->bus);
    loop_->bus = nullptr;
  }
  // Calls still under way end with "cancelled" replies here, before the context goes.
  while (g_main_context_iteration(loop_->context, FALSE)) {
  }
  g_main_context_pop_thread_default(loop_->context);
}

void DesktopNotifier::Stop() {
  if (!thread_.joinable()) return;
  g_main_context_invoke(
      loop_->context,
      [](gpointer data) -> gboolean {
        auto* l = static_cast<Loop*>(data);
        l->stopped = true;
        g_main_loop_quit(l->loop);
        return G_SOURCE_REMOVE;
      },
      loop_.get());
  thread_.join();
  g_main_loop_unref(loop_->loop);
  g_main_context_unref(loop_->context);
  loop_->loop = nullptr;
  loop_->context = nullptr;
}

namespace {

void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
              GVariant* params, gpointer data) {
  auto* self = static_cast<std::pair<DesktopNotifier::Loop*, const DesktopNotifier::Opened*>*>(data);
  guint32 id = 0;
  if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(params, G_VARIANT_TYPE("(us)"))) {
    const gchar* action = nullptr;
    g_variant_get(params, "(u&s)", &id, &action);
    auto it = self->first->keys.find(id);
    if (it != self->first->keys.end() && g_strcmp0(action, "default") == 0 && *self->second)
      (*self->second)(it->second);
  } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
             g_variant_is_of_type(params, G_VARIANT_TYPE("(uu)"))) {
    guint32 reason = 0;
    g_variant_get(params, "(uu)", &id, &reason);
    self->first->keys.erase(id);
  }
}

}  // namespace

void DesktopNotifier::Show(const std::string& key, const std::string& title, const std::string& body,
                           const std::string& kind) {
  if (!loop_->context) return;
  g_main_context_invoke(
      loop_->context,
      [](gpointer data) -> gboolean {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        pending->owner->Offer(std::move(pending));
        return G_SOURCE_REMOVE;
      },
      new Pending{this, loop_.get(), key, title, body, kind});
}

namespace {

struct FlushTarget {
  DesktopNotifier* owner;
  std::string kind;
};

}  // namespace

void DesktopNotifier::Offer(std::unique_ptr<Pending> pending) {
  Loop* l = loop_.get();
  if (l->stopped) return;
  const auto now = std::chrono::steady_clock::now();
  const auto window = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(0.0, options_.coalesceSeconds)));
  Loop::Kind& k = l->kinds[pending->kind];
  if (!k.flushScheduled && (!k.lastShown || now - *k.lastShown >= window)) {
    k.lastShown = now;
    ShowNow(std::move(pending));
    return;
  }
  ++k.held;
  const std::string kind = pending->kind;
  k.latest = std::move(pending);
  if (k.flushScheduled) return;
  k.flushScheduled = true;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*k.lastShown + window - now);
  GSource* timer = g_timeout_source_new(static_cast<guint>(std::max<int64_t>(0, wait.count())));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<FlushTarget*>(data);
        t->owner->Flush(t->kind);
        return G_SOURCE_REMOVE;
      },
      new FlushTarget{this, kind}, [](gpointer data) { delete static_cast<FlushTarget*>(data); });
  g_source_attach(timer, l->context);
  g_source_unref(timer);
}

void DesktopNotifier::Flush(const std::string& kind) {
  Loop* l = loop_.get();
  auto it = l->kinds.find(kind);
  if (it == l->kinds.end() || l->stopped) return;
  Loop::Kind& k = it->second;
  k.flushScheduled = false;
  if (!k.latest) return;
  std::unique_ptr<Pending> latest = std::move(k.latest);
  if (k.held > 1) latest->title = "(" + std::to_string(k.held) + ") " + latest->title;
  k.held = 0;
  k.lastShown = std::chrono::steady_clock::now();
  ShowNow(std::move(latest));
}

bool DesktopNotifier::Connect() {
  Loop* l = loop_.get();
  if (l->bus) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < l->nextTry) return false;
  const std::string address = options_.busAddress.empty() ? SessionBusAddress() : options_.busAddress;
  if (address.empty()) {
    l->nextTry = now + kRetryAfter;
    log::Info("[Push] no session bus: notifications are not shown");
    return false;
  }
  GError* error = nullptr;
  // A private connection: it is ours to close, and losing it never ends the process.
  l->bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!l->bus) {
    l->nextTry = now + kRetryAfter;
    log::Info("[Push] cannot reach the session bus: {}", error ? error->message : "?");
    if (error) g_error_free(error);
    return false;
  }
  l->target = {l, &opened_};
  // Only the notification server's signals: the bus routes by its current owner.
  l->actionSignal =
      g_dbus_connection_signal_subscribe(l->bus, kService, kService, "ActionInvoked", kPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, &l->target, nullptr);
  l->closedSignal =
      g_dbus_connection_signal_subscribe(l->bus, kService, kService, "NotificationClosed", kPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, &l->target, nullptr);
  return true;
}

void DesktopNotifier::ShowNow(std::unique_ptr<Pending> pending) {
  Loop* l = loop_.get();
  if (l->stopped || !Connect()) return;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("im.received"));
  const std::string title = ValidUtf8(pending->title);
  const std::string body = ValidUtf8(pending->body);
  g_dbus_connection_call(
      l->bus, kService, kPath, kService, "Notify",
      g_variant_new("(susssasa{sv}i)", options_.appName.c_str(), 0u, "", title.c_str(), body.c_str(),
                    &actions, &hints, options_.expireMilliseconds),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> done(static_cast<Pending*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          guint32 id = 0;
          g_variant_get(reply, "(u)", &id);
          g_variant_unref(reply);
          auto& keys = done->loop->keys;
          keys[id] = done->key;
          // A server that never reports closing must not make the list grow without end.
          if (keys.size() > 64) keys.erase(keys.begin());
          done->owner->accepted_.fetch_add(1);
        } else {
          log::Info("[Push] the notification was not shown: {}", error ? error->message : "?");
          if (error) g_error_free(error);
        }
      },
      pending.release());
}

}  // namespace lv
