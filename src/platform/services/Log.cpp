#include "platform/services/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <regex>
#include <vector>

namespace lv::log {
namespace {

constexpr std::string_view kMask = "***";

struct SecretList {
  std::mutex mutex;
  std::vector<std::string> values;
};

SecretList& Secrets() {
  static SecretList list;
  return list;
}

// Formats nothing itself: it redacts the message text and hands a copy to the real sinks.
class RedactingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  void SetTargets(std::vector<spdlog::sink_ptr> targets) {
    std::lock_guard<std::mutex> lock(mutex_);
    targets_ = std::move(targets);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const std::string clean = Redact(std::string_view(msg.payload.data(), msg.payload.size()));
    spdlog::details::log_msg copy = msg;
    copy.payload = spdlog::string_view_t(clean.data(), clean.size());
    for (auto& t : targets_) {
      if (t->should_log(copy.level)) t->log(copy);
    }
  }
  void flush_() override {
    for (auto& t : targets_) t->flush();
  }

 private:
  std::vector<spdlog::sink_ptr> targets_;
};

struct State {
  std::shared_ptr<RedactingSink> sink;
  std::shared_ptr<spdlog::logger> logger;
  std::atomic<bool> requested{false};
  std::atomic<int> level{static_cast<int>(spdlog::level::debug)};
};

State& St() {
  static State* state = [] {
    auto* s = new State;  // never destroyed: other statics may log while the process ends
    s->sink = std::make_shared<RedactingSink>();
    s->sink->SetTargets({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
    s->logger = std::make_shared<spdlog::logger>("lettrovex", s->sink);
    s->logger->set_pattern("%H:%M:%S.%e %L %v");
    s->logger->set_level(spdlog::level::off);
    spdlog::set_default_logger(s->logger);
    return s;
  }();
  return *state;
}

spdlog::level::level_enum ParseLevel(const std::string& name) {
  const auto lvl = spdlog::level::from_str(name);
  // from_str answers "off" for anything it does not know; an unknown name should not silence
  // a log that was asked for.
  if (lvl == spdlog::level::off && name != "off") return spdlog::level::debug;
  return lvl;
}

const std::regex& JsonKeyPattern() {
  static const std::regex re(
      R"re(("(?:access_token|accessToken|AccessTokenString|admin_token|adminToken|password|token|secret)"\s*:\s*")((?:[^"\\]|\\.)*)")re");
  return re;
}

const std::regex& QueryKeyPattern() {
  static const std::regex re(
      R"re(\b(access_token|AccessTokenString|admin_token|adminToken|password|token|secret)=([^&\s"']+))re");
  return re;
}

const std::regex& BearerPattern() {
  static const std::regex re(R"re(\b(Bearer|OAuth)\s+[A-Za-z0-9._~+/=-]+)re");
  return re;
}

}  // namespace

bool Init(const LogOptions& options) {
  State& s = St();
  bool ok = true;
  std::vector<spdlog::sink_ptr> targets;
  if (!options.file.empty()) {
    try {
      targets.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.file, false));
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (targets.empty()) targets.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  s.sink->SetTargets(std::move(targets));
  s.level = static_cast<int>(ParseLevel(options.level));
  s.requested = options.enabled;
  SetEnabled(options.enabled);
  if (!ok) Warn("[Log] cannot open log file {}; logging to standard error", options.file);
  return ok;
}

void ClientSwitchOff() {
  if (!St().requested) SetEnabled(false);
}

void SetEnabled(bool on) {
  State& s = St();
  s.logger->set_level(on ? static_cast<spdlog::level::level_enum>(s.level.load()) : spdlog::level::off);
  s.logger->flush_on(spdlog::level::trace);
}

bool Enabled() { return St().logger->level() != spdlog::level::off; }

bool RequestedOnCommandLine() { return St().requested; }

void AddSecret(std::string_view value) {
  if (value.size() < 4) return;
  auto& list = Secrets();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (std::find(list.values.begin(), list.values.end(), value) == list.values.end())
    list.values.emplace_back(value);
  // Longest first, so that a secret containing another one is masked whole.
  std::sort(list.values.begin(), list.values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void ForgetSecret(std::string_view value) {
  auto& list = Secrets();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.values.erase(std::remove(list.values.begin(), list.values.end(), value), list.values.end());
}

void ForgetAllSecrets() {
  auto& list = Secrets();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.values.clear();
}

std::string Redact(std::string_view text) {
  std::string out(text);
  {
    auto& list = Secrets();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (const auto& secret : list.values) {
      for (size_t pos = out.find(secret); pos != std::string::npos;
           pos = out.find(secret, pos + kMask.size()))
        out.replace(pos, secret.size(), kMask);
    }
  }
  // Cheap pre-check: the patterns below only matter when one of these words occurs.
  static constexpr std::string_view kHints[] = {"token", "Token", "password", "secret", "Bearer", "OAuth"};
  const bool maybe = std::any_of(std::begin(kHints), std::end(kHints),
                                 [&](std::string_view h) { return out.find(h) != std::string::npos; });
  if (maybe) {
    out = std::regex_replace(out, JsonKeyPattern(), "$1***\"");
    out = std::regex_replace(out, QueryKeyPattern(), "$1=***");
    out = std::regex_replace(out, BearerPattern(), "$1 ***");
  }
  return out;
}

void Flush() { St().logger->flush(); }

std::shared_ptr<spdlog::logger> Logger() { return St().logger; }

void Line(std::string_view text) { Logger()->info("{}", text); }

}  // namespace lv::log
