// The application's version, as the build stamps it.
#pragma once

namespace lv {
const char* ApplicationVersion();
}
