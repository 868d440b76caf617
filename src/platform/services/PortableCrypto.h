// MD5, SHA-256 and Base64 in plain C++, for builds without OpenSSL (the browser's). Compiled in every
// build, so that the tests hold them to what OpenSSL answers (platform/services/Crypto.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lv::crypto::portable {

std::string Md5Hex(std::string_view bytes);
// The 32 bytes of the digest (FIPS 180-4).
std::string Sha256(std::string_view bytes);
std::string Base64Encode(std::string_view bytes);
// The same rules as crypto::Base64Decode.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace lv::crypto::portable
