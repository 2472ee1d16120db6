// Holding off the signals that end a run through the abort path while a step must not be cut
// in two.
#pragma once

#include <csignal>

namespace platform {

// Ctrl-C and the requests to end a run (SIGTERM, SIGHUP): they all take the abort path.
inline constexpr int TERMINATION_SIGNALS[3] = {SIGINT, SIGTERM, SIGHUP};

// Holds the termination signals off for its lifetime; one that arrives meanwhile is delivered
// when it ends. Async-signal-safe. With `file_size_too`, SIGXFSZ is held as well and dropped
// at the end: a write beyond the file-size limit then fails with EFBIG, which the caller has
// reported by then, instead of ending the program half-way.
class TerminationSignalsHeld {
 public:
  explicit TerminationSignalsHeld(bool file_size_too = false);
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
  bool file_size_too_;
};

}  // namespace platform
