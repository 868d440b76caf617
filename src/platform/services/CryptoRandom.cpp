// What both builds make of their random source (Crypto.cpp's RandomBytes into a buffer: OpenSSL
// on the desktop, the browser's in the page).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Crypto.h"

namespace lv::crypto {

std::vector<uint8_t> RandomBytes(size_t count) {
  std::vector<uint8_t> out(count);
  if (!RandomBytes(out.data(), count)) return {};
  return out;
}

std::string RandomHex(size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::vector<uint8_t> bytes = RandomBytes(count);
  if (bytes.size() != count) return {};
  std::string hex;
  hex.reserve(count * 2);
  for (uint8_t b : bytes) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0xf]);
  }
  return hex;
}

}  // namespace lv::crypto
