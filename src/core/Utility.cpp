#include "core/Utility.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/services/Crypto.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"
#include "platform/services/Utf8.h"

namespace lv {
namespace {

std::function<double()>& ClockOverride() {
  static std::function<double()> clock;
  return clock;
}

// Splits UTF-8 text into its characters (each kept as its byte sequence). Invalid bytes
// count as one character each, so nothing is lost.
std::vector<std::string> SplitCharacters(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0, n = 0; i < text.size(); i += n) {
    n = Utf8CharLength(text, i);
    chars.push_back(text.substr(i, n));
  }
  return chars;
}

void SecureRandomBytes(uint8_t* out, size_t count) {
  if (!crypto::RandomBytes(out, count)) throw std::runtime_error("secure random source failed");
}

constexpr size_t kProbeChars = 80;

}  // namespace

std::string Utility::GetHtmlFromUri(const std::string& resource) {
  // One read of at most 80 characters: the body beyond them is not fetched.
  HttpOptions options;
  options.timeoutSeconds = CurrentSettings().probeTimeout;
  options.maxBodyBytes = kProbeChars;
  options.truncateAtLimit = true;
  const HttpResponse response = HttpGet(resource, options);
  if (!response.error.empty() || response.status < 200 || response.status >= 299) return {};
  std::string page = response.body.substr(0, kProbeChars);
  page.resize(kProbeChars, '\0');
  return page;
}

double Utility::GetCurrentTime() {
  if (auto& clock = ClockOverride()) return clock();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(ms) / 1000.0;
}

int64_t Utility::GetTimestamp() { return static_cast<int64_t>(std::trunc(GetCurrentTime())); }

void Utility::SetClockForTesting(std::function<double()> clock) { ClockOverride() = std::move(clock); }

std::string Utility::RandomString(int length, const std::string& allowedChars) {
  return RandomString(length, allowedChars, SecureRandomBytes);
}

std::string Utility::RandomString(int length, const std::string& allowedChars, const ByteSource& source) {
  constexpr size_t kMaxChars = 256;
  constexpr size_t kBlock = 128;
  if (length < 0) throw std::invalid_argument("length cannot be less than zero.");
  if (allowedChars.empty()) throw std::invalid_argument("allowedChars may not be empty.");

  std::vector<std::string> set;
  for (auto& c : SplitCharacters(allowedChars)) {
    bool seen = false;
    for (const auto& s : set) seen = seen || s == c;
    if (!seen) set.push_back(std::move(c));
  }
  if (set.size() > kMaxChars) {
    throw std::invalid_argument("allowedChars may contain no more than " + std::to_string(kMaxChars) +
                                " characters.");
  }

  // Bytes at or above the largest multiple of n would favour the first characters; skip them.
  const size_t n = set.size();
  const size_t limit = kMaxChars - (kMaxChars % n);
  std::string result;
  int collected = 0;
  uint8_t block[kBlock];
  while (collected < length) {
    source(block, kBlock);
    for (size_t i = 0; i < kBlock && collected < length; ++i) {
      if (block[i] >= limit) continue;
      result += set[block[i] % n];
      ++collected;
    }
  }
  return result;
}

}  // namespace lv
