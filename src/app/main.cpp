// Entry point of the Lettrovex client.
#include <cstdio>
#include <cstdlib>

#include "platform/Version.h"

int main(int, char**) {
  const bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  std::fprintf(stderr, "lettrovex %s%s\n", lv::ApplicationVersion(), headless ? " (no display: running headless)" : "");
  return 0;
}
