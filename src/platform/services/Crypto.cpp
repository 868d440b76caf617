#include "platform/services/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace lv::crypto {
namespace {
constexpr char kHex[] = "0123456789abcdef";

std::string ToHex(const unsigned char* p, size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kHex[p[i] >> 4]);
    out.push_back(kHex[p[i] & 0xf]);
  }
  return out;
}
}  // namespace

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1 || len != 16) return {};
  return ToHex(digest, len);
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // EVP_EncodeBlock takes an int length; encode in chunks that are multiples of 3 bytes.
  constexpr size_t kChunk = 3 * 1024 * 1024;
  out.reserve(((bytes.size() + 2) / 3) * 4);
  for (size_t pos = 0; pos < bytes.size(); pos += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - pos);
    std::string block(((n + 2) / 3) * 4 + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(block.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data() + pos), static_cast<int>(n));
    block.resize(static_cast<size_t>(written));
    out += block;
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size() + 2);
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    clean.push_back(c);
  }
  size_t pad = 0;
  while (!clean.empty() && clean.back() == '=' && pad < 2) {
    clean.pop_back();
    ++pad;
  }
  if (clean.size() % 4 == 1) return std::nullopt;  // no byte count ends like this
  for (char c : clean) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  if (pad > 0 && (clean.size() + pad) % 4 != 0) return std::nullopt;
  const size_t missing = (4 - clean.size() % 4) % 4;
  clean.append(missing, '=');
  if (clean.empty()) return std::string();
  if (clean.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  std::string out(clean.size() / 4 * 3, '\0');
  const int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(static_cast<size_t>(n) - missing);
  return out;
}

bool RandomBytes(void* out, size_t count) {
  auto* p = static_cast<unsigned char*>(out);
  while (count > 0) {
    const int n = static_cast<int>(std::min<size_t>(count, 1 << 20));
    if (RAND_bytes(p, n) != 1) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace lv::crypto
