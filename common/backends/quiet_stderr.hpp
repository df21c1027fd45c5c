#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace common {

// Standard error goes nowhere while one lives. The audio and video libraries write there what
// they tried and found missing (ALSA's sound card, Wayland's runtime folder), which is of no use
// to a player. It lives only around such a library call, on the thread that makes it, while no
// thread of the program's writes: the programs' own messages always get through.
class QuietStderr {
 public:
  QuietStderr() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace common
