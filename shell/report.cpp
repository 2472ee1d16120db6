/*
 * Finds the catalogue text that belongs to a status and prints the error report around it. The
 * mapping is many to one: damaged headers, runs and data share one text, so the number printed
 * beside it is what tells such failures apart. The report is split over both streams, so
 * redirecting standard output takes only the "Error" line away from it.
 */
#include "shell/report.h"

#include "shell/message_ids.h"
#include "shell/messages.h"

namespace shell {

int status_message_number(Status status) {
  switch (status) {
    case ERR_NONE: return MSG_NO_ERROR;
    case ERR_OPEN_FAILED: return MSG_OPEN_FAILED;
    case ERR_READ_FAILED: return MSG_INPUT_READ_FAILED;
    case ERR_WRITE_FAILED: return MSG_OUTPUT_WRITE_FAILED;
    case ERR_NO_MEMORY: return MSG_OUT_OF_MEMORY;
    case 8: case 11: case -11: case -12: case -17: case -18:
    case ERR_BAD_HEADER: case ERR_TRUNCATED_ZERO_RUN: case ERR_TRUNCATED_ONE_RUN:
    case ERR_TRUNCATED_LITERAL: case ERR_BAD_DATA:
      return MSG_IMPROPER_FORMAT;
    case ERR_IMAGE_TOO_LARGE: case ERR_UNSUPPORTED_IMAGE_TYPE: case ERR_CODE_CONFLICT:
    case -34: case ERR_NOT_BILEVEL:
      return MSG_INCOMPATIBLE_OPTION;
    case ERR_BAD_THRESHOLD: return MSG_BAD_THRESHOLD;
    case ERR_PREMATURE_EOF: return MSG_PREMATURE_END;
    case ERR_BAD_CCITT_CODE: return MSG_INVALID_CCITT_CODE;
    case ERR_UNSUPPORTED_CODING: case ERR_UNSUPPORTED_COMPRESSION: return MSG_UNSUPPORTED_TECHNIQUE;
    case ERR_BAD_OUTPUT_DIR: return MSG_BAD_OUTPUT_DIR;
    default: return -1;
  }
}

void report_error(Status status) {
  int text_number = status_message_number(status);
  // A status without a case, such as ERR_BAD_SLOT (3), gives -1; the report then shows its number
  // with an empty text.
  std::string_view text = text_number < 0 ? std::string_view() : message_text(text_number);
  // The number shown is the negated status as a 16-bit value: 0x8001 shows as 32767.
  int shown = static_cast<Status>(-static_cast<int>(status));
  print_message(Stream::err, MSG_FATAL_ERROR);
  print_message(Stream::out, MSG_ERROR_REPORT, {shown, text});
  print_message(Stream::err, MSG_CONSULT_MANUAL);
  print_text(Stream::err, "\a");
}

}  // namespace shell
