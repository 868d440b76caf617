#include "core/Utility.h"

#include <curl/curl.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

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
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      len = 4;
    } else if (lead >= 0xE0) {
      len = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
      len = 2;
    }
    if (i + len > text.size()) len = 1;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

void SecureRandomBytes(uint8_t* out, size_t count) {
  if (RAND_bytes(out, static_cast<int>(count)) != 1) throw std::runtime_error("secure random source failed");
}

constexpr size_t kProbeChars = 80;

struct ProbeBuffer {
  std::string data;
  bool full = false;
};

// Keeps the first 80 bytes and then stops the transfer: the caller never looks further.
size_t KeepFirstBytes(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* buf = static_cast<ProbeBuffer*>(user);
  const size_t bytes = size * nmemb;
  const size_t room = kProbeChars - buf->data.size();
  buf->data.append(ptr, std::min(room, bytes));
  if (buf->data.size() >= kProbeChars) {
    buf->full = true;
    return 0;
  }
  return bytes;
}

}  // namespace

std::string Utility::GetHtmlFromUri(const std::string& resource) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return {};
  ProbeBuffer buf;
  curl_easy_setopt(curl, CURLOPT_URL, resource.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepFirstBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buf);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  const bool transferred = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && buf.full);
  if (!transferred || status < 200 || status >= 299) return {};
  buf.data.resize(kProbeChars, '\0');
  return buf.data;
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
    throw std::invalid_argument("allowedChars may contain no more than " + std::to_string(kMaxChars) + " characters.");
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
