// The browser's digests and random bytes: no OpenSSL there. MD5 and Base64 in plain C++;
// random bytes from the browser's crypto.getRandomValues (Emscripten's getentropy).
#include "platform/services/Crypto.h"

#include <unistd.h>

#include <algorithm>

#include "platform/services/PortableCrypto.h"

namespace lv::crypto {

std::string Md5Hex(std::string_view bytes) { return portable::Md5Hex(bytes); }
std::string Base64Encode(std::string_view bytes) { return portable::Base64Encode(bytes); }
std::optional<std::string> Base64Decode(std::string_view text) { return portable::Base64Decode(text); }

bool RandomBytes(void* out, size_t count) {
  auto* p = static_cast<unsigned char*>(out);
  while (count > 0) {
    const size_t n = std::min<size_t>(count, 256);  // getentropy's limit per call
    if (getentropy(p, n) != 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

}  // namespace lv::crypto
