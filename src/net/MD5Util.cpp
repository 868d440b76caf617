/*
 * Forwards the text unchanged to the platform's crypto service for hashing.
 */
#include "net/MD5Util.h"

#include "platform/services/Crypto.h"

namespace lv {

std::string MD5Util::Md5Sum(const std::string& strToEncrypt) { return crypto::Md5Hex(strToEncrypt); }

}  // namespace lv
