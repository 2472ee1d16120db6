#include "shell/handlers.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/file.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/output.h"
#include "shell/status.h"

namespace shell {
namespace {

volatile std::sig_atomic_t ask_on_ctrl_c_flag = 0;
volatile std::sig_atomic_t ctrl_c_busy = 0;
volatile std::sig_atomic_t abort_deletes = 1;
// Set while a dialogue's prompt waits on the terminal for its key, the line not yet ended.
volatile std::sig_atomic_t dialogue_line_open = 0;

struct SavedHandler {
  bool saved = false;
  struct sigaction action;
};
SavedHandler saved_fp_error_handler;
constexpr auto& ctrl_c_signals = platform::TERMINATION_SIGNALS;
SavedHandler saved_ctrl_c_handlers[std::size(ctrl_c_signals)];
bool critical_error_handler_saved = false;

// Texts prepared outside the handlers, which may only write them.
char abort_text[256];
std::size_t abort_text_length = 0;

void set_ignored(int sig) {
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigaction(sig, &ignore, nullptr);
}

// Terminal stops are held off while a handler runs: a background job that touches the
// terminal on its way out would otherwise be stopped by SIGTTOU (or SIGTTIN) and never end.
void hold_off_terminal_stops(sigset_t& set) {
  sigaddset(&set, SIGTTOU);
  sigaddset(&set, SIGTTIN);
}

bool ignored_at_start(int sig) {
  struct sigaction current{};
  return sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_IGN;
}

char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void end_dialogue_line() {
  put_console_string("\n");
  dialogue_line_open = 0;
}

void handle_ctrl_c(int);

void install_ctrl_c(int sig, SavedHandler* save) {
  struct sigaction action{};
  action.sa_handler = handle_ctrl_c;
  sigemptyset(&action.sa_mask);
  for (int s : ctrl_c_signals) sigaddset(&action.sa_mask, s);
  hold_off_terminal_stops(action.sa_mask);
  sigaction(sig, &action, save ? &save->action : nullptr);
  if (save) save->saved = true;
}

void handle_ctrl_c(int) {
  if (ctrl_c_busy) return;
  const int saved_errno = errno;
  ctrl_c_busy = 1;
  // The keys waiting belong to this run only when it owns the terminal; a background job
  // leaves the shell's type-ahead alone.
  if (platform::in_terminal_foreground()) platform::drain_terminal_keys();
  for (int s : ctrl_c_signals) set_ignored(s);
  if (ask_on_ctrl_c_flag) {
    char key = ask_key("\nCtrl-C detected - C)ontinue, A)bort ", "CA");
    if (key != 'A') {
      for (std::size_t i = 0; i < std::size(ctrl_c_signals); ++i) {
        if (saved_ctrl_c_handlers[i].saved) install_ctrl_c(ctrl_c_signals[i], nullptr);
      }
      ctrl_c_busy = 0;
      errno = saved_errno;
      return;
    }
  }
  restore_critical_error_handler();
  restore_fp_error_handler();
  abort_conversion();
}

// Returns literals, so the signal handler can use it without allocating. Integer and floating
// division by zero share one name, and an unlisted code gives an empty name.
const char* fp_error_name(int si_code) {
  switch (si_code) {
    case FPE_FLTINV: return "Invalid";
    case FPE_INTDIV:
    case FPE_FLTDIV: return "Divide by zero";
    case FPE_FLTOVF: return "Overflow";
    case FPE_FLTUND: return "Underflow";
    case FPE_FLTRES: return "FPINEXACT";
    default: return "";
  }
}

void handle_fp_error(int, siginfo_t* info, void*) {
  set_ignored(SIGINT);
  char text[FP_ERROR_TEXT_SIZE];
  std::size_t n = fp_error_text(info ? info->si_code : 0, text);
  put_console_string(std::string_view(text, n));
  restore_ctrl_c_handler();
  restore_critical_error_handler();
  restore_fp_error_handler();
  abort_conversion();
}

bool device_error_callback(int error_number, platform::FileOp op) {
  return handle_critical_error(error_number, op == platform::FileOp::write);
}

// The result indexes critical_error_reasons, so the two must change together. EIO, for example,
// gives 10 (Write fault) when writing and 11 (Read fault) when reading; unlisted errors give 12
// (General failure).
int critical_error_code(int error_number, bool writing) {
  switch (error_number) {
    case EROFS: return 0;
    case ENXIO: return 1;
#ifdef ENOMEDIUM
    case ENOMEDIUM: return 2;
#endif
    case EIO: return writing ? 10 : 11;
    default: return 12;
  }
}

constexpr const char* critical_error_reasons[14] = {
    "Attempt to write to a write-protected disk",
    "Unknown unit",
    "not ready",
    "Unknown command",
    "Cyclic redundancy check error in data",
    "Bad drive-request structure length",
    "Seek error",
    "Unkown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
    "Unknown error",
};

}  // namespace

void install_handlers(int ask_on_ctrl_c) {
  // First, before the run opens any file: a closed console stream would pass its descriptor
  // on to the output, and the console texts would be written into it.
  platform::open_closed_standard_streams();
  ask_on_ctrl_c_flag = ask_on_ctrl_c;
  if (!critical_error_handler_saved) {
    platform::set_device_error_handler(device_error_callback);
    critical_error_handler_saved = true;
  }
  if (!saved_fp_error_handler.saved) {
    struct sigaction action{};
    action.sa_sigaction = handle_fp_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    hold_off_terminal_stops(action.sa_mask);
    sigaction(SIGFPE, &action, &saved_fp_error_handler.action);
    saved_fp_error_handler.saved = true;
    // Invalid operation, division by zero and overflow trap, as on the old platform.
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  // A signal ignored when the program starts (SIGHUP under nohup, SIGINT in a script's
  // background job) stays ignored.
  for (std::size_t i = 0; i < std::size(ctrl_c_signals); ++i) {
    if (!saved_ctrl_c_handlers[i].saved && !ignored_at_start(ctrl_c_signals[i]))
      install_ctrl_c(ctrl_c_signals[i], &saved_ctrl_c_handlers[i]);
  }
  // A write past the file-size limit or into a closed pipe fails as a write and takes the
  // write-failure path instead of ending the run half-way.
  set_ignored(SIGPIPE);
  set_ignored(SIGXFSZ);
  prepare_handler_texts();
}

void restore_critical_error_handler() {
  if (critical_error_handler_saved) {
    platform::set_device_error_handler(nullptr);
    critical_error_handler_saved = false;
  }
}

// Puts back the signal action only; the traps enabled by install_handlers stay on.
void restore_fp_error_handler() {
  if (saved_fp_error_handler.saved) {
    sigaction(SIGFPE, &saved_fp_error_handler.action, nullptr);
    saved_fp_error_handler.saved = false;
  }
}

void restore_ctrl_c_handler() {
  for (std::size_t i = 0; i < std::size(ctrl_c_signals); ++i) {
    if (saved_ctrl_c_handlers[i].saved) {
      sigaction(ctrl_c_signals[i], &saved_ctrl_c_handlers[i].action, nullptr);
      saved_ctrl_c_handlers[i].saved = false;
    }
  }
}

void prepare_handler_texts() {
  std::string text = format_text(message_text(MSG_INTERRUPTED), {'\a'});
  abort_text_length = 0;  // never half-written while a signal could read it
  std::size_t n = std::min(text.size(), sizeof abort_text);
  std::memcpy(abort_text, text.data(), n);
  abort_text_length = n;
}

void set_abort_deletes_output(bool deletes) { abort_deletes = deletes ? 1 : 0; }

void abort_conversion() {
  sigset_t stops;
  sigemptyset(&stops);
  hold_off_terminal_stops(stops);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  // A dialogue left waiting gets its terminal settings back, and its line ends there, so that
  // the abort text starts a line of its own.
  platform::restore_terminal_settings();
  if (dialogue_line_open && platform::in_terminal_foreground()) put_console_string("\n");
  platform::flush_held_stderr();  // the progress so far, before the abort text
  platform::write_fd(1, abort_text, abort_text_length);
  if (abort_deletes) delete_current_output();
  _exit(EXIT_ABORTED);
}

std::string critical_error_text(int error_number, bool writing) {
  // There are no drive letters here, so the text has no drive part.
  std::string text = "\n";
  text += critical_error_reasons[critical_error_code(error_number, writing)];
  text += "\nR)etry, A)bort";
  return text;
}

// Abort only returns false; ending the operation or the run is left to the caller.
bool handle_critical_error(int error_number, bool writing) {
  return ask_key(critical_error_text(error_number, writing), "RA") == 'R';
}

std::size_t fp_error_text(int si_code, std::span<char> buffer) {
  std::size_t n = 0;
  for (std::string_view part : {std::string_view("\nFloating Point Error : "),
                                std::string_view(fp_error_name(si_code)),
                                std::string_view(" : Program aborted\n")}) {
    for (char c : part) {
      if (n == buffer.size()) return n;
      buffer[n++] = c;
    }
  }
  return n;
}

char ask_key(std::string_view prompt, std::string_view allowed) {
  dialogue_line_open = 1;
  put_console_string(prompt);
  platform::drain_terminal_keys();
  for (;;) {
    int key = platform::read_terminal_key();
    if (key < 0) {
      end_dialogue_line();
      return allowed.empty() ? '\0' : upper_case(allowed.back());
    }
    if (key < 32 || key >= 127) continue;
    const char pressed = upper_case(static_cast<char>(key));
    if (std::ranges::none_of(allowed, [pressed](char c) { return upper_case(c) == pressed; })) continue;
    end_dialogue_line();
    return pressed;
  }
}

void put_console_char(char c) { platform::write_terminal(std::string_view(&c, 1)); }

void put_console_string(std::string_view text) {
  // A line feed goes out as line feed and carriage return, as a teletype needs.
  char buf[256];
  std::size_t n = 0;
  for (char c : text) {
    // One character can take two bytes, so the buffer is written out once fewer than two are free:
    // at n = 254 a line feed still fits, at 255 it is flushed first.
    if (n + 2 > sizeof buf) {
      platform::write_terminal(std::string_view(buf, n));
      n = 0;
    }
    buf[n++] = c;
    if (c == '\n') buf[n++] = '\r';
  }
  platform::write_terminal(std::string_view(buf, n));
}

void print_notice() {
  platform::write_stderr(
      "Converts scanned line-art rasters for raster-overlay CAD products.\n"
      "Keep a copy of every original scan until its conversion is checked.\n");
}

}  // namespace shell
