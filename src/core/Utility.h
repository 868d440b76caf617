// Time and random helpers used across the client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lv {

class Utility {
 public:
  // Device clock: seconds since 1970-01-01 00:00 UTC, with millisecond fractions.
  static double GetCurrentTime();
  // GetCurrentTime truncated toward zero to whole seconds.
  static int64_t GetTimestamp();

  // `length` characters drawn uniformly from the distinct characters of `allowedChars`
  // (UTF-8; duplicates are dropped in order of first appearance), using a cryptographically
  // strong source. Throws std::invalid_argument for a negative length, an empty set or more
  // than 256 distinct characters.
  static std::string RandomString(int length, const std::string& allowedChars);

  // The same with a given byte source (fills the buffer it is handed); lets tests feed
  // chosen bytes.
  using ByteSource = std::function<void(uint8_t* out, size_t count)>;
  static std::string RandomString(int length, const std::string& allowedChars, const ByteSource& source);

  // Blocking GET (time-out: the probe-timeout setting). On a status from 200 to 298: the first 80 characters
  // of the body, padded with NUL characters to exactly 80. Any other status or any failure: the empty text.
  static std::string GetHtmlFromUri(const std::string& resource);

  // Replaces the device clock (seconds since the epoch); an empty function restores it.
  // For tests that need a known or stepped time.
  static void SetClockForTesting(std::function<double()> clock);
};

}  // namespace lv
