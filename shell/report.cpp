/*
 * Maps a status code to the number of its message text and prints the report around that text.
 * Several codes share one text, so the negated code in the printed line is what still tells them
 * apart. A code without a text of its own is reported all the same.
 */
#include "shell/report.h"

#include "shell/messages.h"

namespace shell {

int status_message_number(Status status) {
  switch (status) {
    case ERR_NONE: return 12;
    case ERR_OPEN_FAILED: return 19;
    case ERR_READ_FAILED: return 21;
    case ERR_WRITE_FAILED: return 20;
    case ERR_NO_MEMORY: return 22;
    case 8: case 11: case -11: case -12: case -17: case -18:
    case ERR_BAD_HEADER: case ERR_TRUNCATED_ZERO_RUN: case ERR_TRUNCATED_ONE_RUN:
    case ERR_TRUNCATED_LITERAL: case ERR_BAD_DATA:
      return 18;
    case ERR_IMAGE_TOO_LARGE: case ERR_UNSUPPORTED_IMAGE_TYPE: case ERR_CODE_CONFLICT:
    case -34: case ERR_NOT_BILEVEL:
      return 13;
    case ERR_BAD_THRESHOLD: return 156;
    case ERR_PREMATURE_EOF: return 14;
    case ERR_BAD_CCITT_CODE: return 15;
    case ERR_UNSUPPORTED_CODING: case ERR_UNSUPPORTED_COMPRESSION: return 17;
    case ERR_BAD_OUTPUT_DIR: return 79;
    default: return -1;
  }
}

void report_error(Status status) {
  int text_number = status_message_number(status);
  // -1 means that there is no text and is kept from message_text; ERR_STAT_FAILED (-7), for
  // example, shows 7 and an empty text.
  std::string_view text = text_number < 0 ? std::string_view() : message_text(text_number);
  // The number shown is the negated status as a 16-bit value: 0x8001 shows as 32767.
  int shown = static_cast<Status>(-static_cast<int>(status));
  print_message(Stream::err, 132);
  print_message(Stream::out, 1, {shown, text});
  print_message(Stream::err, 23);
  print_text(Stream::err, "\a");
}

}  // namespace shell
