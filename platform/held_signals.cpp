#include "platform/held_signals.h"

#include <ctime>
#include <initializer_list>

namespace platform {

TerminationSignalsHeld::TerminationSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
  sigset_t pending;
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1 && sigismember(&previous_, SIGXFSZ) == 0) {
    sigset_t file_size;
    sigemptyset(&file_size);
    sigaddset(&file_size, SIGXFSZ);
    const timespec no_wait{0, 0};
    sigtimedwait(&file_size, nullptr, &no_wait);
  }
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace platform
