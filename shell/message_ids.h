// The numbers of the catalogue's messages that the programs print, by name. The catalogue
// (built in or loaded from "convert.msg") holds the texts; these are only their places in it.
#pragma once

namespace shell {

enum MessageId : int {
  // The error report and the run.
  MSG_ERROR_REPORT = 1,           // "Error %i:  %s"
  MSG_BAD_DENSITY = 2,            // a refused density switch
  MSG_INTERRUPTED = 3,
  MSG_NAME_PROMPT = 4,            // "Name of file to convert:"
  MSG_FILE_NOT_FOUND = 6,
  MSG_SAME_NAMES = 7,             // input and output names identical
  MSG_CONVERTING = 8,             // "Converting %s to %s"
  MSG_CONVERSION_COMPLETE = 9,
  MSG_WRITE_ERROR = 10,           // "%cError writing file %s"
  MSG_INSUFFICIENT_MEMORY = 11,
  // The texts of the error report, by status.
  MSG_NO_ERROR = 12,
  MSG_INCOMPATIBLE_OPTION = 13,
  MSG_PREMATURE_END = 14,
  MSG_INVALID_CCITT_CODE = 15,
  MSG_UNSUPPORTED_TECHNIQUE = 17,
  MSG_IMPROPER_FORMAT = 18,
  MSG_OPEN_FAILED = 19,
  MSG_OUTPUT_WRITE_FAILED = 20,
  MSG_INPUT_READ_FAILED = 21,
  MSG_OUT_OF_MEMORY = 22,
  MSG_CONSULT_MANUAL = 23,
  MSG_BAD_SCALE = 32,             // a refused scale switch
  // Image statistics and reader notes.
  MSG_IMAGE_NAME = 37,
  MSG_DESCRIPTION = 38,
  MSG_SCANNER_MAKE = 39,
  MSG_SCANNER_MODEL = 40,
  MSG_UNKNOWN_UNITS = 41,
  MSG_RESOLUTION_PPI = 44,
  MSG_SIZE_INCHES = 45,
  MSG_SIZE_PIXELS = 46,
  MSG_RESOLUTIONS_DPI = 47,       // X and Y apart
  MSG_UNCOMPRESSED = 48,
  MSG_PERCENT_DONE = 49,
  MSG_GROUP3_1D = 50,
  MSG_STRIP_COUNT = 51,
  MSG_GROUP3_FAX = 52,
  MSG_GROUP4 = 53,
  MSG_PACKBITS = 54,
  MSG_ALL_DONE = 56,              // "100% Done..."
  MSG_INVALID_SWITCH = 57,
  MSG_STATISTICS = 58,
  MSG_RESOLUTION_DPI = 59,
  MSG_IMAGE_TYPE = 60,
  MSG_UNKNOWN_COMPRESSION = 61,   // " Unknown.  Value in header is %d"
  MSG_LINEART = 62,
  MSG_COMPRESSION_TYPE = 65,
  MSG_GTX_RUNLENGTHS = 68,
  MSG_IMG_COMPRESSED = 69,
  MSG_IMAGE_WIDTH = 70,
  MSG_SCAN_DATE = 71,
  MSG_ALREADY_QMV2 = 72,
  // The Group 4 export.
  MSG_NULL_IMAGE = 78,
  MSG_BAD_OUTPUT_DIR = 79,
  MSG_OUTPUT_EXISTS = 80,
  MSG_CONVERSION_ABORTED = 81,
  MSG_REMOVE_TARGET = 82,
  MSG_MENU_INPUT_FORMAT = 83,     // 83 to 85: the Group 4 output kind's question
  MSG_MENU_MORVANE_GROUP4 = 84,
  MSG_MENU_CALS = 85,
  MSG_MENU_INPUT_FORMAT_OPTION = 86,
  // Refused switches.
  MSG_BAD_SKIP_FACTOR = 92,
  MSG_BAD_SPECKLE_LIMIT = 93,
  MSG_BAD_COLOR = 94,
  MSG_BAD_ROTATION = 95,
  MSG_BAD_X_POSITION = 96,
  MSG_BAD_Y_POSITION = 97,
  MSG_ERASE_FAILED = 98,
  // The configuration menu.
  MSG_MENU_TITLE = 100,
  MSG_MENU_INTRO = 101,
  MSG_MENU_OUTPUT_DIR = 102,
  MSG_MENU_FORMAT_QMD = 103,      // 103 to 106: the output formats
  MSG_MENU_FORMAT_QMX = 104,
  MSG_MENU_FORMAT_QMV2 = 105,
  MSG_MENU_FORMAT_QH = 106,
  MSG_MENU_OPTION = 107,
  MSG_INVALID_OPTION = 108,
  MSG_MENU_SKIP_FACTOR = 112,
  MSG_MENU_SPECKLE_LIMIT = 113,
  MSG_MENU_ROTATION = 114,
  MSG_MENU_IMAGE_MODE = 115,
  MSG_MENU_COLOR = 116,
  MSG_MENU_X_POSITION = 117,
  MSG_MENU_Y_POSITION = 118,
  MSG_MENU_SCALE = 119,
  MSG_MENU_DENSITY = 120,
  MSG_NO_DEFAULT = 121,
  MSG_WRITING_CONFIGURATION = 122,
  MSG_CONFIGURATION_SAVED = 123,
  MSG_MUST_CONFIGURE = 124,
  MSG_PRESS_RETURN = 125,
  MSG_FATAL_ERROR = 132,
  MSG_BAD_THRESHOLD = 156,
  MSG_SAME_FILE = 158,            // input and output one file
};

}  // namespace shell
