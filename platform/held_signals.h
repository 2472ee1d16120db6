// Holding off the termination signals around a step that must finish once it has begun.
#pragma once

#include <signal.h>

namespace platform {

// Holds off SIGINT, SIGTERM and SIGHUP for its lifetime; a signal that arrives meanwhile is
// delivered when it ends. SIGXFSZ is held too, so that a write beyond the file-size limit
// fails with EFBIG instead of ending the program half-way; that signal is dropped at the end,
// since the failed write has already been reported.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace platform
