/*
 * Moves standard output to a private descriptor the first time either public function runs, then
 * writes protocol lines straight to that descriptor.
 */
#include "platform/services/Console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace lv::console {
namespace {

int ReservedFd() {
  static const int fd = [] {
    // Text already buffered must leave now; flushed after dup2 it would end up in standard error.
    std::fflush(stdout);
    std::cout.flush();
    const int copy = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return copy;
  }();
  return fd;
}

}  // namespace

void ReserveStandardOutput() { ReservedFd(); }

bool ProtocolLine(const std::string& line) {
  const int fd = ReservedFd();
  if (fd < 0) return false;
  const std::string out = line + "\n";
  size_t off = 0;
  while (off < out.size()) {
    const ssize_t n = write(fd, out.data() + off, out.size() - off);
    // Interrupted before any byte went out, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace lv::console
