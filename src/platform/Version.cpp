/*
 * Returns the version text that the LETTROVEX_VERSION macro supplies at compile time.
 */
#include "platform/Version.h"

namespace lv {
const char* ApplicationVersion() { return LETTROVEX_VERSION; }
}  // namespace lv
