// Digests, Base64 and secure random bytes (OpenSSL underneath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::crypto {

// MD5 of the bytes as 32 lower-case hexadecimal digits (also for the empty input).
std::string Md5Hex(std::string_view bytes);

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string Base64Encode(std::string_view bytes);
// Accepts padded or unpadded input and ignores ASCII whitespace; nullopt on any other
// character outside the alphabet or a malformed length.
std::optional<std::string> Base64Decode(std::string_view text);

// Cryptographically strong random bytes. Returns false only when the system's generator fails
// (the buffer must not be used then).
bool RandomBytes(void* out, size_t count);
std::vector<uint8_t> RandomBytes(size_t count);  // empty on failure
// Random bytes written as lower-case hexadecimal (2 * count digits); empty on failure.
std::string RandomHex(size_t count);

}  // namespace lv::crypto
