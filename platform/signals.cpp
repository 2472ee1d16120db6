#include "platform/signals.h"

#include <ctime>

namespace platform {

TerminationSignalsHeld::TerminationSignalsHeld(bool file_size_too) : file_size_too_(file_size_too) {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : TERMINATION_SIGNALS) sigaddset(&held, sig);
  if (file_size_too_) sigaddset(&held, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
  sigset_t pending;
  if (file_size_too_ && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1 &&
      sigismember(&previous_, SIGXFSZ) == 0) {
    sigset_t file_size;
    sigemptyset(&file_size);
    sigaddset(&file_size, SIGXFSZ);
    const timespec no_wait{0, 0};
    sigtimedwait(&file_size, nullptr, &no_wait);
  }
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace platform
