// The text digest of the picture cache's file names.
#pragma once

#include <string>

namespace lv {

class MD5Util {
 public:
  // MD5 of the UTF-8 bytes of the text: 32 lower-case hexadecimal digits.
  static std::string Md5Sum(const std::string& strToEncrypt);
};

}  // namespace lv
