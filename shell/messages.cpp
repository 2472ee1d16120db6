// Printing catalogue messages and fixed texts, unbuffered and byte for byte.
#include "shell/messages.h"

#include "platform/console.h"

namespace shell {

void print_text(Stream stream, std::string_view text) {
  if (stream == Stream::out) {
    platform::write_stdout(text);
  } else {
    platform::write_stderr(text);
  }
}

void print_message(Stream stream, int number, std::initializer_list<MsgArg> args) {
  print_text(stream, format_text(message_text(number), args));
}

}  // namespace shell
