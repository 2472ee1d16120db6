// The handlers that end a run early without leaving a half-written output: Ctrl-C (SIGINT;
// SIGTERM and SIGHUP take the same path) and floating-point traps go through one abort path
// that prints "Interrupted!", deletes the current output and exits with 113; that path never
// stops on the terminal, and a dialogue it cuts short gets the terminal's settings back and
// its line ended. A SIGINT, SIGTERM or SIGHUP ignored when the program starts stays
// ignored. SIGPIPE and SIGXFSZ are ignored, so such writes fail as writes. A device error
// during a file operation asks "R)etry, A)bort" on the terminal.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace shell {

void install_handlers(int ask_on_ctrl_c);
void restore_critical_error_handler();
void restore_fp_error_handler();
void restore_ctrl_c_handler();

// Formats the abort text from the catalogue in force; call again after the catalogue changes,
// since the handlers may not format anything themselves.
void prepare_handler_texts();

// False for the upgrade tool, whose abort path deletes nothing (its only file is the input).
void set_abort_deletes_output(bool deletes);

// Message 3, the current output deleted, exit status 113. Async-signal-safe.
[[noreturn]] void abort_conversion();

// The device-error dialogue for an errno value; true for Retry.
bool handle_critical_error(int error_number, bool writing);

// The text of the device-error dialogue (without the key handling).
std::string critical_error_text(int error_number, bool writing);

// Room for the floating-point abort text; the longest is 57 characters.
constexpr std::size_t FP_ERROR_TEXT_SIZE = 80;

// Writes the floating-point abort text for a signal sub-code (si_code) into `buffer`, cut to
// its size, and returns its length. Allocates nothing: the SIGFPE handler builds it.
std::size_t fp_error_text(int si_code, std::span<char> buffer);

// Asks on the terminal until one of `allowed` (letters) is pressed; returns it in upper case.
// Without a terminal the answer is the last allowed letter (A for Abort). Allocates nothing:
// the Ctrl-C handler may ask.
char ask_key(std::string_view prompt, std::string_view allowed);

void put_console_char(char c);
void put_console_string(std::string_view text);

// The program's fixed two-line notice of the banner, on standard error.
void print_notice();

}  // namespace shell
