// The two delivered catalogues: the standard one of the eleven QMV programs and the Group 4
// export's, each laid out at compile time as the 6656-byte block that the program file carries.
#include <span>
#include <string_view>

#include "shell/catalog.h"

namespace shell {
namespace {

// A text of exactly N bytes: `text` followed by blanks.
template <std::size_t N>
struct PaddedText {
  // Value-initialised, then overwritten in full by the constructor, so no NUL is left inside the
  // padded text. A NUL there would split message 127 in two and shift the number of each later
  // message.
  std::array<char, N> bytes{};
  // Explicit, so that a plain string never turns into a padded text unnoticed. N comes from the
  // template argument and not from the length of the text.
  constexpr explicit PaddedText(std::string_view text) {
    // The loop runs over N and not over the text, so a shorter text gains blanks and a longer one
    // would be cut at N. With N = 112, "(unused)" fills bytes 0 to 7 and blanks fill the other
    // 104.
    for (std::size_t i = 0; i < N; ++i) bytes[i] = i < text.size() ? text[i] : ' ';
  }
  // The view covers all N bytes, blanks included, and points into this object. The object must
  // therefore outlive the tables that hold the view, which is why both padded texts are namespace
  // constants.
  constexpr std::string_view view() const { return {bytes.data(), N}; }
};

// No program prints message 127. Its neutral text is as long as the delivered layout needs,
// so that the filler behind the last text keeps its delivered size.
constexpr PaddedText<112> unused_standard{"(unused)"};
// Four bytes longer than the standard slot: 8 characters and 108 blanks. Changing the length moves
// every message behind slot 127 and breaks the filler assertion for this catalogue.
constexpr PaddedText<116> unused_group4{"(unused)"};

// Messages 0 to 158. If the count were raised without adding a text, the array would end in an
// empty view, which still costs one terminator, so the filler assertion would stop the build. A
// surplus text does not compile at all.
constexpr std::size_t STANDARD_TEXTS = 159;
// Messages 0 to 165, that is the 159 standard numbers followed by 7 more. The size of the extra
// table is derived from the difference of the two counts.
constexpr std::size_t GROUP4_TEXTS = 166;
// Blanks left behind the last NUL: 6656 - 5692 bytes of texts and terminators.
constexpr std::size_t STANDARD_FILLER = 964;
// Smaller than the standard filler by 340 bytes: 335 for the seven extra texts with their NULs, 4
// for the longer slot 127 and 1 for the added dot in message 49.
constexpr std::size_t GROUP4_FILLER = 624;

// The position in this array is the message number that callers pass to print_message, so a text
// may be reworded but not moved, inserted or dropped. The placeholders are part of the contract as
// well: the driver passes message 95 two integers and message 96 two reals, in that order. Any
// change of length also changes the filler size, and STANDARD_FILLER has to follow.
constexpr std::array<std::string_view, STANDARD_TEXTS> standard_texts = {
    /*   0 */ "convert: English Messages for Version 3.0 QMV Converters",
    /*   1 */ "\r\nError %i:  %s\r\n",
    /*   2 */ "Invalid density given on command line (%lf).  Using default (%lf).\r\n",
    /*   3 */ "Interrupted!%c\r\n",
    /*   4 */ "Name of file to convert:",
    /*   5 */ "Error setting Ctrl-C handler!\r\n",
    /*   6 */ "Can't find image file '%s'\r\n",
    /*   7 */ "\r\nInput and output filenames are identical (%s).\r\n",
    /*   8 */ "\r\nConverting %s to %s\r\n",
    /*   9 */ "\rConversion complete\r\n",
    /*  10 */ "\r\n%cError writing file %s\r\n",
    /*  11 */ "\r\n%cInsufficient memory available.\r\n",
    /*  12 */ "No error.",
    /*  13 */ "Image File Has Incompatible Option\r\n",
    /*  14 */ "End of File reached before finished converting.",
    /*  15 */ "File has invalid CCITT code.",
    /*  16 */ "File not Found.",
    /*  17 */ "Unsupported compression technique.",
    /*  18 */ "File is in improper format.",
    /*  19 */ "File I/O failed during file open.",
    /*  20 */ "Error Writing Output File",
    /*  21 */ "Error Reading Input File",
    /*  22 */ "Out of memory.",
    /*  23 */ "Please consult the manual for details - Conversion Aborted.\r\n\r\n",
    /*  24 */ "Image Rotation (0 degrees, 90 degrees, 180 degrees or 270 degrees)\r\n",
    /*  25 */ "Image Rotation must be within the range 0 though 270 degrees.  Try again.\r\n",
    /*  26 */ "Image Scale - Default = 1.0:",
    /*  27 */ "Image Scale must be greater than 0.  Try again.\r\n",
    /*  28 */ "X resolution of source image = %lg\r\n",
    /*  29 */ "Y resolution of source image = %lg\r\n",
    /*  30 */ "X and Y resolutions must be in source image are different.",
    /*  31 */ "\r\nPlease enter an overall image density in pixels per inch.",
    /*  32 */ "Invalid scale given on command line (%lf).  Using default (%lf).\r\n",
    /*  33 */ "\r\nDensity:",
    /*  34 */ "\r\nPlease enter the density in pixels per inch",
    /*  35 */ "\r\nDensity must be greater than 0.  Try again.",
    /*  36 */ "Default = 0:",
    /*  37 */ "Image Name: [%s]\r\n",
    /*  38 */ "Description: [%s]\r\n",
    /*  39 */ "Scanner Make: [%s]\r\n",
    /*  40 */ "Scanner Model: [%s]\r\n",
    /*  41 */ "Warning: Unknown resolution units.  Assuming inches...\r\n",
    /*  42 */ "Image X resolution was 0.0.  Defaulting to image Y resolution (%lg)\r\n",
    /*  43 */ "Image Y resolution was 0.0.  Defaulting to image X resolution (%lg)\r\n",
    /*  44 */ "Image Resolution: %lg pixels per inch.\r\n",
    /*  45 */ "Image size: %lg x %lg inches.\r\n",
    /*  46 */ "Image size: %u x %u pixels.\r\n",
    /*  47 */ "Image X Resolution: %lg dpi - Image Y Resolution: %lg dpi\r\n",
    /*  48 */ "Image is in TIFF Uncompressed format.\r\n",
    /*  49 */ "\r%3d%% Done... ",
    /*  50 */ "Image is in CCITT Group 3 format.\r\n",
    /*  51 */ "%d Strips to process.\r\n",
    /*  52 */ "Image is in CCITT group 3 FAX format.\r\n",
    /*  53 */ "Image is in CCITT group 4 format.\r\n",
    /*  54 */ "Image is in TIFF PackBits format.\r\n",
    /*  55 */ "\r\n  0%% Done... ",
    /*  56 */ "\r100%% Done...\r\n",
    /*  57 */ "Invalid switch (/%c) given on command line ignored.\r\n",
    /*  58 */ "Image Statistics:\r\n",
    /*  59 */ "Image Resolution: %lg dpi\r\n",
    /*  60 */ "Image Type:",
    /*  61 */ " Unknown.  Value in header is %d\r\n",
    /*  62 */ " Lineart\r\n",
    /*  63 */ " Halftone\r\n",
    /*  64 */ " Grayscale\r\n",
    /*  65 */ "Compression Type:",
    /*  66 */ " CCITT Group 3\r\n",
    /*  67 */ " None/Uncompressed\r\n",
    /*  68 */ "Image is in GTX Runlengths format.\r\n",
    /*  69 */ " IMG Compressed\r\n",
    /*  70 */ "Image Width: %u pixels\r\n",
    /*  71 */ "Date and Time scanned: %s at %s\r\n",
    /*  72 */ "\r\nFile %s is already QMV 2.\r\n",
    /*  73 */ "Input Image Size: %ld bytes\r\n",
    /*  74 */ "Output Image Size: %ld bytes\r\n",
    /*  75 */ "File Compressed to %lg%% of its original size.\r\n\r\n",
    /*  76 */ "Elapsed time: ",
    /*  77 */ "Compression statistics:\r\n\r\n",
    /*  78 */ "Null or Invalid Input Image.  Compression Unnecessary.\r\n",
    /*  79 */ "Directory specified for output files is invalid or does not exist.\r\n",
    /*  80 */ "%s already exists.\r\n",
    /*  81 */ "Conversion from %s to %s aborted.\r\n",
    /*  82 */ "Remove target file %s before converting.\r\n",
    /*  83 */ "\r\nPlease Specify Input Format For Files\r\n",
    /*  84 */ "        (1) Morvane Group 4 files\r\n",
    /*  85 */ "        (2) CALS files\r\n",
    /*  86 */ "Input Format<%d>:",
    /*  87 */ "\r\nPlease Specify Output Format for Compressed Files\r\n",
    /*  88 */ "Output Format<%d>:",
    /*  89 */ "Please Specify Location of Cals Header\r\n",
    /*  90 */ "(1) In Images File\r\n",
    /*  91 */ "(2) In a Separate File\r\n",
    /*  92 */ "Invalid skip factor given on command line (%d).  Using default (%d).\r\n",
    /*  93 */ "Invalid speckle limit given on command line (%d).  Using default (%d).\r\n",
    /*  94 */ "Invalid color given on command line (%d).  Using default (%d).\r\n",
    /*  95 */ "Invalid rotation given on command line (%d).  Using default (%d).\r\n",
    /*  96 */ "Invalid X position given on command line (%lf).  Using default (%lf).\r\n",
    /*  97 */ "Invalid Y position given on command line (%lf).  Using default (%lf).\r\n",
    /*  98 */ "Warning: Could not erase input file %s\r\n",
    /*  99 */ "Too many messages!\r\r\n",
    /* 100 */ "Morvane Conversion Utility Configuration Menu\r\n\r\n",
    /* 101 */ "Please enter desired defaults for the following:\r\n",
    /* 102 */ "\r\nDirectory for output files <%s>:",
    /* 103 */ "\r\nOutput Format: (1) CAD Linvora/Vesk Release 2 format (.QMV & .QMD)\r\n",
    /* 104 */ "               (2) VersaLinvora format (.QMV & .QMX)\r\n",
    /* 105 */ "               (3) Morvane QMV2 format (.QMV)\r\n",
    /* 106 */ "               (4) Other Linvora/Vesk Versions (.QMV & .QH)\r\n",
    /* 107 */ "\r\nOption <%d>:",
    /* 108 */ "Invalid option\r\n",
    /* 109 */ "\r\nErase source image file <%s> :",
    /* 110 */ "Yes",
    /* 111 */ "No",
    /* 112 */ "\r\nSkip Factor <%d>: ",
    /* 113 */ "Speckle Limit <%d>: ",
    /* 114 */ "Image Rotation (in degrees) <%d>: ",
    /* 115 */ "Image Mode (0=Off, 1=On) <%d>: ",
    /* 116 */ "Image Color <%d>: ",
    /* 117 */ "Image X Position <%lf>: ",
    /* 118 */ "Image Y Position <%lf>: ",
    /* 119 */ "Image Scale <%lf>: ",
    /* 120 */ "Image Density (dpi) <%s>: ",
    /* 121 */ "No Default",
    /* 122 */ "Writing new configuration to disk...\r\n",
    /* 123 */ "Configuration saved!\r\n",
    /* 124 */ "This program must be configured before proceeding.  Please type the\r\n",
    /* 125 */ "return key to begin:",
    /* 126 */ "\r\nNumber of scan lines decompressed on last strip: %d\r\n",
    /* 127 */ unused_standard.view(),
    /* 128 */ "Please Specify Location of Cals Header:",
    /* 129 */ "using hardware decompression...\r\n",
    /* 130 */ "using software decompression...\r\n",
    /* 131 */ "Image is in Morvane Group 4 format.\r\n",
    /* 132 */ "fatal error!\r\n",
    /* 133 */ "Converting %s to %s and %s\r\n\r\n",
    /* 134 */ "Image Brightness<%hd>:",
    /* 135 */ "Image Contrast <%lf>:",
    /* 136 */ "\r\nImage Quality(High/Normal/Low/Draft)",
    /* 137 */ "<High>:",
    /* 138 */ "<Normal>:",
    /* 139 */ "<Low>:",
    /* 140 */ "<Draft>:",
    /* 141 */ "Can't find %s or %s\r\n",
    /* 142 */ "Please enter the name of the Format Header file:",
    /* 143 */ "Only single band images are supported\r\n",
    /* 144 */ "Color Images are not supported\r\n",
    /* 145 */ "\rUnable to open palette file <%s> \r\n",
    /* 146 */ "Creating default palette\r\n",
    /* 147 */ "Recovery Aborted.\r\n\r\n",
    /* 148 */ "\r\nCAUTION!  WARNING:  This program will strip the QMV2 information from\r\n",
    /* 149 */ "any file it is run on.  This will delete all rubs, reference images,\r\n",
    /* 150 */ "etc. and should only be used to repair files with bad QMV2 trailers.\r\n",
    /* 151 */ "\r\nAfter reading this message, press <enter> to continue",
    /* 152 */ " or Ctrl-C to abort...%c\r\n",
    /* 153 */ "\rRecovery complete\r\n",
    /* 154 */ "Morvane QMV2 File Recovery Utility Configuration Menu\r\n\r\n",
    /* 155 */ "Invalid Header File Found Check Header\r\n",
    /* 156 */ "Invalid Threshold in Tiff File\r\n",
    /* 157 */ "Using File.2 as Raster Data\r\n",
    /* 158 */ "Error: Input and Output Files have the same name (%s)\r\n",
};

// Index 0 here is message 159, so the numbers in the margin are the index plus STANDARD_TEXTS. The
// same rule of fixed order applies as in the standard table.
constexpr std::array<std::string_view, GROUP4_TEXTS - STANDARD_TEXTS> group4_extra_texts = {
    /* 159 */ "\rWarning Strip exceeds 32K \r\n",
    /* 160 */ "Set Strip Size to %d and reconvert ( Use /Z%d command line switch )\r\n",
    /* 161 */ "\rWARNING: If you intend to use this file with an OPTIGRAPHICS system \r\n",
    /* 162 */ "         you must reconvert this file to make all strips less than 32K \r\n",
    /* 163 */ "         use the following commands: \r\n",
    /* 164 */ "           del %s \r\n",
    /* 165 */ "           qmvg4 /Z%d %s \r\n",
};

// The Group 4 export's catalogue: the standard texts with three-digit progress and its own
// slot 127, followed by its seven texts on strip sizes.
constexpr std::array<std::string_view, GROUP4_TEXTS> group4_texts = [] {
  // Starts as empty views and is filled in below. The lambda runs during compilation, so the
  // finished table is a constant and needs no initialisation at start-up.
  std::array<std::string_view, GROUP4_TEXTS> texts{};
  // Copies views and not characters; both tables share the same literals. The replacements below
  // must come after this loop, or it would overwrite them with the standard texts.
  for (std::size_t n = 0; n < STANDARD_TEXTS; ++n) texts[n] = standard_texts[n];
  // A precision pads with zeros where the standard width pads with blanks: 7 percent shows as
  // "007%" instead of "  7%". The argument is still one int, so callers need not know which
  // catalogue is in force.
  texts[49] = "\r%.3d%% Done... ";
  texts[127] = unused_group4.view();
  // Continues where the copy stopped: n = 159 takes extra text 0 and n = 165 takes extra text 6.
  for (std::size_t n = STANDARD_TEXTS; n < GROUP4_TEXTS; ++n) {
    texts[n] = group4_extra_texts[n - STANDARD_TEXTS];
  }
  return texts;
}();

// Bytes the texts take with their terminators.
constexpr std::size_t text_bytes(std::span<const std::string_view> texts) {
  std::size_t total = 0;
  // The added 1 is the NUL that make_block writes behind the text, so "Yes" counts as 4 bytes.
  // This sum and make_block have to agree on the layout, as the assertions below rely on it.
  for (std::string_view text : texts) total += text.size() + 1;
  return total;
}

// Guards the layout against any edit of a text. The subtraction is unsigned: texts too long for
// the block would wrap to a huge number and fail here too, instead of passing as a negative
// filler.
static_assert(MESSAGE_BLOCK_BYTES - text_bytes(standard_texts) == STANDARD_FILLER);
// Here the texts take 6032 bytes. An edit of a shared standard text changes both catalogues, so
// both filler constants must be adjusted together.
static_assert(MESSAGE_BLOCK_BYTES - text_bytes(group4_texts) == GROUP4_FILLER);

// Texts one after another, each ended by a NUL, then blanks up to the end of the block.
constexpr MessageBlock make_block(std::span<const std::string_view> texts) {
  MessageBlock block{};
  // Next free byte of the block. It only moves forward, so messages lie in number order without
  // gaps, and the offset table can find them by their NULs alone.
  std::size_t at = 0;
  for (std::string_view text : texts) {
    // No bounds test is needed for the two constants below: a write past the block during constant
    // evaluation is a compile error.
    for (char c : text) block[at++] = c;
    // Written behind the last text as well, which separates it from the blanks. Without this NUL
    // the last message would run on into the filler.
    block[at++] = '\0';
  }
  while (at < block.size()) block[at++] = ' ';
  // The filler itself gets no NUL, so the last entry of the block ends at the end of the block and
  // not at a terminator.
  return block;
}

// Built once by the compiler and kept for the whole run, which lets builtin_message_block hand out
// a reference to it.
constexpr MessageBlock standard_block = make_block(standard_texts);
constexpr MessageBlock group4_block = make_block(group4_texts);

}  // namespace

// The limit counts entries after message 0 and includes the filler. The standard block ends with
// its filler as entry 159, within 160, and the Group 4 block with entry 166, within 180. Further
// texts use up this room.
int message_limit(CatalogEdition edition) {
  return edition == CatalogEdition::group4 ? 180 : 160;
}

// Returns a reference to constant storage, so nothing is copied and the result stays valid until
// the program ends. An edition other than group4 gets the standard block, the same choice as in
// message_limit; the two must stay in step.
const MessageBlock& builtin_message_block(CatalogEdition edition) {
  return edition == CatalogEdition::group4 ? group4_block : standard_block;
}

}  // namespace shell
