/*
 * Sends log lines through one spdlog logger whose only sink masks credentials and then forwards
 * the line to a file or standard error. The logger is created on first use and stays off until
 * Init or SetEnabled turns it on. Init chooses the targets and the level; SetEnabled switches
 * between that level and off. Redact does the masking: it replaces registered secrets wherever
 * they occur, then looks for credential patterns in JSON, queries and authorisation schemes. The
 * secret list has its own lock, since lines may be written while secrets are added or dropped.
 */
#include "platform/services/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

namespace lv::log {
namespace {

constexpr std::string_view kMask = "***";

// Code holding this mutex must not log: writing a line calls Redact, which takes the same mutex
// and would deadlock.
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
  // Takes the base sink's mutex, which is also held while a message is written, so the targets
  // never change in the middle of a line.
  void SetTargets(std::vector<spdlog::sink_ptr> targets) {
    std::lock_guard<std::mutex> lock(mutex_);
    targets_ = std::move(targets);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const std::string clean = Redact(std::string_view(msg.payload.data(), msg.payload.size()));
    // Only the payload is swapped; level, time and logger name stay. The payload is a view, so
    // `clean` must live until the last target has returned.
    spdlog::details::log_msg copy = msg;
    copy.payload = spdlog::string_view_t(clean.data(), clean.size());
    for (auto& t : targets_) {
      // The logger checks only its own level and this sink's, so a target's own level has to be
      // honoured here.
      if (t->should_log(copy.level)) t->log(copy);
    }
  }
  void flush_() override {
    for (auto& t : targets_) t->flush();
  }

 private:
  std::vector<spdlog::sink_ptr> targets_;
};

// `level` keeps the wanted level while the logger itself is set to off, so that switching on again
// can restore it. `requested` remembers whether Init asked for logging, which ClientSwitchOff
// respects.
struct State {
  std::shared_ptr<RedactingSink> sink;
  std::shared_ptr<spdlog::logger> logger;
  std::atomic<bool> requested{false};
  std::atomic<int> level{static_cast<int>(spdlog::level::debug)};
};

// The initialiser runs once, even when several threads log first at the same time.
State& St() {
  static State* state = [] {
    auto* s = new State;  // never destroyed: other statics may log while the process ends
    s->sink = std::make_shared<RedactingSink>();
    s->sink->SetTargets({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
    s->logger = std::make_shared<spdlog::logger>("lettrovex", s->sink);
    s->logger->set_pattern("%H:%M:%S.%e %L %v");
    s->logger->set_level(spdlog::level::off);
    // Lines written through spdlog's free functions then pass the redacting sink too.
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

// The keys whose values are masked, in JSON ("access_token": "…") and in queries (token=…).
constexpr std::string_view kJsonKeys[] = {"access_token", "accessToken", "AccessTokenString",
                                          "admin_token",  "adminToken",  "password",
                                          "token",        "secret"};
// The order does not matter, as KeyAt takes the longest match. A new key also needs a word in
// kHints that occurs in it, or Redact may skip the masking steps.
constexpr std::string_view kQueryKeys[] = {
    "access_token", "AccessTokenString", "admin_token", "adminToken", "password", "token", "secret"};
constexpr std::string_view kSchemes[] = {"Bearer", "OAuth"};

// The cast matters for bytes above 127: std::isalnum is undefined for negative values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("._~+/=-").find(c) != std::string_view::npos;
}

// The key of `keys` that `text` holds at `at`, or empty.
std::string_view KeyAt(std::string_view text, std::size_t at, const std::string_view* keys, std::size_t n) {
  // The longest key wins, should one ever be the start of another. `at` may equal the text's
  // length, which finds nothing, but must not exceed it.
  std::string_view found;
  for (std::size_t i = 0; i < n; ++i)
    if (text.substr(at, keys[i].size()) == keys[i] && keys[i].size() > found.size()) found = keys[i];
  return found;
}

// Each step below walks the line once (no backtracking): a reply dump may be hundreds of
// kilobytes long and is masked on every write.

// "key" : "value" -> "key" : "***" for the credential keys; a value without its closing quote
// is left alone.
std::string MaskJsonValues(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '"') {
      out += in[i++];
      continue;
    }
    std::string_view key = KeyAt(in, i + 1, kJsonKeys, std::size(kJsonKeys));
    std::size_t j = i + 1 + key.size();
    // The closing quote must follow directly, so "tokens" does not pass for "token". On a mismatch
    // only the current character is copied, and the scan goes on with the next one.
    if (key.empty() || j >= in.size() || in[j] != '"') {
      out += in[i++];
      continue;
    }
    ++j;
    while (j < in.size() && IsSpace(in[j])) ++j;
    if (j >= in.size() || in[j] != ':') {
      out += in[i++];
      continue;
    }
    ++j;
    while (j < in.size() && IsSpace(in[j])) ++j;
    if (j >= in.size() || in[j] != '"') {
      out += in[i++];
      continue;
    }
    // A backslash skips two characters, so an escaped quote does not end the value. That step can
    // land beyond the end, hence the test with >= below.
    std::size_t k = j + 1;
    while (k < in.size() && in[k] != '"') k += in[k] == '\\' ? 2 : 1;
    if (k >= in.size()) {  // never closed: the rest is no JSON value we can tell apart
      out.append(in.substr(i));
      break;
    }
    // Copies up to and including the value's opening quote, keeping the original spacing. In
    // "token" : "ab" the key's quote is at 0, j is 10 and k is 13, so 11 characters are copied
    // before the mask.
    out.append(in.substr(i, j + 1 - i));
    out += kMask;
    out += '"';
    i = k + 1;
  }
  return out;
}

// key=value (a word boundary before the key) -> key=***.
std::string MaskQueryValues(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    // The boundary keeps "mytoken=1" unchanged. An underscore counts as a word character, so
    // "token" is not matched again inside "access_token".
    const bool boundary = i == 0 || !IsWordChar(in[i - 1]);
    std::string_view key = boundary ? KeyAt(in, i, kQueryKeys, std::size(kQueryKeys)) : std::string_view();
    std::size_t j = i + key.size();
    auto valueChar = [&](std::size_t at) {
      const char c = in[at];
      return !(c == '&' || IsSpace(c) || c == '"' || c == '\'');
    };
    // The length test must come before valueChar, which reads the character at j + 1. An empty
    // value, as in "token=&x=1", is left as it is.
    if (key.empty() || j + 1 >= in.size() || in[j] != '=' || !valueChar(j + 1)) {
      out += in[i++];
      continue;
    }
    // In "?token=abc&x=1" the key starts at 1, the value runs from 7 to 9, and the scan resumes at
    // the ampersand.
    std::size_t k = j + 1;
    while (k < in.size() && valueChar(k)) ++k;
    out.append(key);
    out += '=';
    out += kMask;
    i = k;
  }
  return out;
}

// Bearer <token> / OAuth <token> -> Bearer *** / OAuth ***.
std::string MaskSchemes(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const bool boundary = i == 0 || !IsWordChar(in[i - 1]);
    std::string_view scheme = boundary ? KeyAt(in, i, kSchemes, std::size(kSchemes)) : std::string_view();
    std::size_t j = i + scheme.size();
    std::size_t k = j;
    std::size_t end = j;
    if (!scheme.empty()) {
      while (k < in.size() && IsSpace(in[k])) ++k;
      end = k;
      while (end < in.size() && IsTokenChar(in[end])) ++end;
    }
    // At least one space and one token character are required. An asterisk is not a token
    // character, so "Bearer ***" passes through unchanged.
    if (scheme.empty() || k == j || end == k) {
      out += in[i++];
      continue;
    }
    out.append(scheme);
    // Whitespace after the scheme shrinks to one space: "Bearer   abc," becomes "Bearer ***,".
    out += ' ';
    out += kMask;
    i = end;
  }
  return out;
}

}  // namespace

// May be called again; the new targets replace the old ones. The level has to be stored before
// SetEnabled, which reads it.
bool Init(const LogOptions& options) {
  State& s = St();
  bool ok = true;
  std::vector<spdlog::sink_ptr> targets;
  if (!options.file.empty()) {
    try {
      // The false argument appends to an existing file instead of emptying it. The constructor
      // throws when the file cannot be opened.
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
  // Written last, so that it reaches the fallback target at the chosen level. With logging off it
  // is dropped, and only the return value tells of the failure.
  if (!ok) Warn("[Log] cannot open log file {}; logging to standard error", options.file);
  return ok;
}

// Has no effect when Init was told to enable logging.
void ClientSwitchOff() {
  if (!St().requested) SetEnabled(false);
}

void SetEnabled(bool on) {
  State& s = St();
  s.logger->set_level(on ? static_cast<spdlog::level::level_enum>(s.level.load()) : spdlog::level::off);
  // Every line is flushed as it is written, so the last ones are not lost in a buffer if the
  // process crashes.
  s.logger->flush_on(spdlog::level::trace);
}

bool Enabled() { return St().logger->level() != spdlog::level::off; }

// With the level at info, Enabled is true and this is false, so it suits guarding work done only
// for debug lines.
bool DebugEnabled() { return St().logger->should_log(spdlog::level::debug); }

bool RequestedOnCommandLine() { return St().requested; }

void AddSecret(std::string_view value) {
  // Very short values would also mask ordinary text. The limit keeps out the empty string too,
  // which Redact's search would find again and again without end.
  if (value.size() < 4) return;
  auto& list = Secrets();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (std::find(list.values.begin(), list.values.end(), value) == list.values.end())
    list.values.emplace_back(value);
  // Longest first, so that a secret containing another one is masked whole.
  std::sort(list.values.begin(), list.values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

// Removes exact matches only; a value that was never added changes nothing.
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

// Registered secrets go first, under the lock; the pattern steps work on the local copy after it
// is released.
std::string Redact(std::string_view text) {
  std::string out(text);
  {
    auto& list = Secrets();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (const auto& secret : list.values) {
      // The search resumes behind the inserted mask, so replaced text is not scanned again.
      for (size_t pos = out.find(secret); pos != std::string::npos;
           pos = out.find(secret, pos + kMask.size()))
        out.replace(pos, secret.size(), kMask);
    }
  }
  // Cheap pre-check: the patterns below only matter when one of these words occurs.
  static constexpr std::string_view kHints[] = {"token", "Token", "password", "secret", "Bearer", "OAuth"};
  // The search is case-sensitive, which is why both "token" and "Token" are listed: "accessToken"
  // contains only the second.
  const bool maybe = std::any_of(std::begin(kHints), std::end(kHints),
                                 [&](std::string_view h) { return out.find(h) != std::string::npos; });
  if (maybe) {
    out = MaskJsonValues(out);
    out = MaskQueryValues(out);
    out = MaskSchemes(out);
  }
  return out;
}

void Flush() { St().logger->flush(); }

std::shared_ptr<spdlog::logger> Logger() { return St().logger; }

// The text is passed as an argument, not as the format, so braces in it are printed as they stand.
void Line(std::string_view text) { Logger()->info("{}", text); }

}  // namespace lv::log
