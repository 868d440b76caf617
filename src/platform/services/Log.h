// The client's diagnostic log (spdlog underneath).
//
// The log is off until someone asks for it: `--log` (or LETTROVEX_LOG=1) switches it on, writing
// to standard error, or to a file with `--log FILE`. Standard output is never used, because the
// automation door answers there. Every line passes a redaction step first: registered secrets
// (the access token, admin tokens) and the values of credential-like keys ("access_token": "…",
// access_token=…) are replaced by "***" before any sink sees them. The redaction sits in the
// logger's sink, so direct spdlog calls on the default logger are covered too.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace lv::log {

struct LogOptions {
  bool enabled = false;         // asked for on the command line / environment / config file
  std::string file;             // empty: standard error
  std::string level = "debug";  // trace, debug, info, warn, error
};

// Builds the logger and makes it spdlog's default. Safe to call again (replaces the sinks).
// Returns false when the log file could not be opened (the log then goes to standard error).
bool Init(const LogOptions& options);

// The client's own start-up switch ("the engine's log is off"): switches logging off unless the
// command line asked for it. Game code calls this, never SetEnabled(false), so `--log` wins.
void ClientSwitchOff();

// Raw switch (tests, tools). Enabling uses the configured level.
void SetEnabled(bool on);
bool Enabled();
// A Debug line would be written (callers build costly dumps only then).
bool DebugEnabled();
bool RequestedOnCommandLine();

// Secrets that must never reach a sink. Values shorter than 4 characters are ignored (they would
// blank out ordinary text).
void AddSecret(std::string_view value);
void ForgetSecret(std::string_view value);
void ForgetAllSecrets();

// What a line looks like after redaction (used by the sink; also for any other text that leaves
// the process, e.g. crash notes).
std::string Redact(std::string_view text);

void Flush();

std::shared_ptr<spdlog::logger> Logger();

template <typename... Args>
void Trace(fmt::format_string<Args...> f, Args&&... args) {
  Logger()->trace(f, std::forward<Args>(args)...);
}
template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Logger()->debug(f, std::forward<Args>(args)...);
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Logger()->info(f, std::forward<Args>(args)...);
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  Logger()->warn(f, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Logger()->error(f, std::forward<Args>(args)...);
}

// A preformatted line (no brace interpretation), e.g. "[SocketIO] open".
void Line(std::string_view text);

}  // namespace lv::log
