// The console: unbuffered, byte-for-byte output to standard output and standard error, line
// input from standard input, and single keys from the controlling terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes every byte (retrying short writes); async-signal-safe.
void write_fd(int fd, const char* data, std::size_t length);

// Standard output and standard error, each text after the held progress texts.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

// Progress texts for standard error, gathered into fewer writes: a text goes out at once when
// the last held texts went out a time step (0.1 s) ago or more, and is held otherwise; a
// thread of its own writes the held texts a time step after the last write, also while the
// program waits in a slow write of its output. The held texts go out, in order, before the
// next text on standard output, standard error or the terminal, before exit, and when
// flush_held_stderr is called. A failed write drops them.
void hold_stderr(std::string_view text);

// Writes the held progress texts. Async-signal-safe: a signal handler may call it at any
// moment, and what it writes is not written again.
void flush_held_stderr();

// One line of standard input without its line end (a CR before the LF is dropped too);
// nullopt at the end of input.
std::optional<std::string> read_stdin_line();

bool is_terminal(int fd);

// Clears the screen with the ANSI sequence when standard error is a terminal.
void clear_screen();

// Reads one key from the controlling terminal in raw mode; -1 when there is no terminal.
int read_terminal_key();

// Puts back the terminal settings that read_terminal_key changed, when a signal handler ends
// the run while it waits for a key; only from the terminal's foreground process group.
// Async-signal-safe.
void restore_terminal_settings();

// Drops keys already waiting on the controlling terminal.
void drain_terminal_keys();

// True when this process is in the foreground process group of its controlling terminal:
// only then may it change the terminal without being stopped by SIGTTOU. Async-signal-safe.
bool in_terminal_foreground();

// Writes to the controlling terminal (standard error when there is none).
void write_terminal(std::string_view text);

}  // namespace platform
