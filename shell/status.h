// Status codes that every converter, writer and file module returns, and the ConvertFlags
// word the driver passes to every converter. 0 is success; the error report maps each code
// to its text.
#pragma once

#include <cstdint>

namespace shell {

using Status = std::int16_t;

inline constexpr Status ERR_NONE = 0;
inline constexpr Status ERR_OPEN_FAILED = 2;
inline constexpr Status ERR_BAD_SLOT = 3;
inline constexpr Status ERR_READ_FAILED = 4;
inline constexpr Status ERR_WRITE_FAILED = 5;
inline constexpr Status ERR_LAYOUT_REFUSED = 32;
inline constexpr Status ERR_NO_FREE_SLOT = 36;
inline constexpr Status ERR_NO_MEMORY = 114;
inline constexpr Status ERR_QMV_SLOT_BUSY = static_cast<Status>(-32767);  // 0x8001
inline constexpr Status ERR_NO_QMV_HEADER = -1;
inline constexpr Status ERR_SHORT_WRITE = -2;
inline constexpr Status ERR_STAT_FAILED = -7;
inline constexpr Status ERR_OUTPUT_EXISTS = -22;
inline constexpr Status ERR_IMAGE_TOO_LARGE = -31;
inline constexpr Status ERR_UNSUPPORTED_IMAGE_TYPE = -32;
inline constexpr Status ERR_CODE_CONFLICT = -33;
inline constexpr Status ERR_NOT_BILEVEL = -35;
inline constexpr Status ERR_BAD_THRESHOLD = -36;
inline constexpr Status ERR_PREMATURE_EOF = -41;
inline constexpr Status ERR_BAD_CCITT_CODE = -42;
inline constexpr Status ERR_BAD_HEADER = -45;
inline constexpr Status ERR_UNSUPPORTED_CODING = -46;
inline constexpr Status ERR_TRUNCATED_ZERO_RUN = -47;
inline constexpr Status ERR_TRUNCATED_ONE_RUN = -48;
inline constexpr Status ERR_TRUNCATED_LITERAL = -49;
inline constexpr Status ERR_BAD_DATA = -50;
inline constexpr Status ERR_ALREADY_REPORTED = -53;
inline constexpr Status ERR_BAD_OUTPUT_DIR = -60;
inline constexpr Status ERR_UNSUPPORTED_COMPRESSION = -99;

// ConvertFlags bits.
inline constexpr std::uint16_t CONVERT_VERBOSE = 0x01;
inline constexpr std::uint16_t CONVERT_MIRROR = 0x04;
inline constexpr std::uint16_t CONVERT_SWITCH_I = 0x08;
inline constexpr std::uint16_t CONVERT_JUST_CONFIGURED = 0x20;

// Exit statuses that end a run outside the file loop.
inline constexpr int EXIT_ABORTED = 113;
inline constexpr int EXIT_BAD_TRAILER = -1;
inline constexpr int EXIT_TRAILER_OPEN_FAILED = -2;
inline constexpr int EXIT_TRAILER_WRITE_FAILED = -4;
inline constexpr int EXIT_TOO_MANY_MESSAGES = -50;

}  // namespace shell
