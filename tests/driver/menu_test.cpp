// The configuration menu on a copy of the steered program: the default screen, the question
// pattern, each class of invalid answer, and the replacement catalogue step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_fixture.h"
#include "shell/catalog.h"
#include "shell/trailer.h"
#include "stored_config.h"

using driver_test::MenuAnswers;
using driver_test::SteeredProgram;
using testing_support::Bytes;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::stored_config;

namespace {

// Cuts the menu out of stderr, from its title up to the notice that the configuration is being
// written. Without a title it gives an empty string. Without the closing notice the count passed
// to substr is huge and gets clamped, so the rest of stderr is returned.
std::string menu_screen_of(const RunResult& r) {
  const std::string start = "Morvane Conversion Utility Configuration Menu";
  auto at = r.err.find(start);
  auto end = r.err.find("Writing new configuration");
  return at == std::string::npos ? "" : r.err.substr(at, end - at);
}

// Builds a catalogue file image: each text with its closing NUL, then `fill` up to the fixed block
// size. The fill matters: spaces form one run with no NUL at its end, while a '\0' fill reads as a
// long row of empty messages. Texts longer than the block would be cut off by resize.
std::string block_with_texts(const std::vector<std::string>& texts, char fill) {
  std::string block;
  for (const auto& t : texts) block += t + '\0';
  block.resize(shell::MESSAGE_BLOCK_BYTES, fill);
  return block;
}

// Splits the built-in block at its NULs, so that a text's index is its message number. Empty
// messages must stay in the list, or the tests that replace a text by number would hit the wrong
// one.
std::vector<std::string> builtin_texts() {
  const auto& block = shell::builtin_message_block(shell::CatalogEdition::standard);
  std::vector<std::string> texts;
  std::string current;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] == '\0') {
      // Only a NUL stores a text, so whatever follows the last NUL stays in `current` and is
      // dropped.
      texts.push_back(current);
      current.clear();
    } else {
      current += block[i];
    }
  }
  return texts;  // messages 0 to 158; the filler is left out
}

}  // namespace

TEST(Menu, TheFirstStartShowsTheDefaults) {
  SteeredProgram prog;
  RunResult r = prog.first_start(MenuAnswers{}.text());
  EXPECT_EQ(menu_screen_of(r),
            "Morvane Conversion Utility Configuration Menu\r\n\r\n"
            "Please enter desired defaults for the following:\r\n"
            "\r\nDirectory for output files <./>:"
            "\r\nOutput Format: (1) CAD Linvora/Vesk Release 2 format (.QMV & .QMD)\r\n"
            "               (2) VersaLinvora format (.QMV & .QMX)\r\n"
            "               (3) Morvane QMV2 format (.QMV)\r\n"
            "               (4) Other Linvora/Vesk Versions (.QMV & .QH)\r\n"
            "\r\nOption <3>:"
            "\r\nSkip Factor <-1>: Speckle Limit <0>: Image Rotation (in degrees) <0>: "
            "Image Mode (0=Off, 1=On) <1>: Image Color <7>: Image X Position <0.000000>: "
            "Image Y Position <0.000000>: Image Scale <1.000000>: Image Density (dpi) <No Default>: ");
  // The record is read back from the program copy itself. The stored mode is 5 although the screen
  // offers <1>, so the stored and shown values are not the same number. The density has no default
  // on the screen, so the 300 has to come from the answers.
  shell::ConfigRecord c = stored_config(prog.path());
  EXPECT_EQ(c.output_format, 3);
  EXPECT_EQ(c.image_mode, 5);
  EXPECT_EQ(c.density, 300.0);
  EXPECT_EQ(shell::fixed_text(c.output_dir), "./");
}

// Each case runs a fresh program copy and gives one wrong answer followed by a usable one, so the
// menu goes on to its end after asking once more.
TEST(Menu, InvalidAnswersAreAskedAgain) {
  struct Case {
    const char* question;
    std::string invalid_answer;  // answered once before an empty answer
    std::string prompt;          // what is shown again
  };
  const Case cases[] = {
      {"skip factor", "81", "\r\nSkip Factor <-1>: "},
      {"skip factor", "-16", "\r\nSkip Factor <-1>: "},
      {"skip factor", "99999", "\r\nSkip Factor <-1>: "},
      {"speckle", "-1", "Speckle Limit <0>: "},
      {"rotation", "45", "Image Rotation (in degrees) <0>: "},
      {"mode", "3", "Image Mode (0=Off, 1=On) <1>: "},
      {"color", "-1", "Image Color <7>: "},
      {"x", "1e999", "Image X Position <0.000000>: "},
      {"scale", "0", "Image Scale <1.000000>: "},
      {"scale", "-2", "Image Scale <1.000000>: "},
      {"scale", "abc", "Image Scale <1.000000>: "},
      {"density", "0", "Image Density (dpi) <No Default>: "},
      {"density", "inf", "Image Density (dpi) <No Default>: "},
      {"density", "1e-320", "Image Density (dpi) <No Default>: "},  // a pixel count divided by it overflows
      {"density", "1e-300", "Image Density (dpi) <No Default>: "},
  };
  for (const auto& c : cases) {
    MenuAnswers answers;
    // Stays null for the density, which takes its own branch below. Any other question name in the
    // table needs a line here, because the pointer is written through.
    std::string* field = nullptr;
    std::string q = c.question;
    if (q == "skip factor") field = &answers.skip;
    if (q == "speckle") field = &answers.speckle;
    if (q == "rotation") field = &answers.rotation;
    if (q == "mode") field = &answers.mode;
    if (q == "color") field = &answers.color;
    if (q == "x") field = &answers.x;
    if (q == "scale") field = &answers.scale;
    if (q == "density") {
      // The density cannot be left empty on a first start, since it has no default, so a real
      // number follows the wrong one. The other fields get a trailing newline, which makes an
      // empty second answer that takes the default.
      answers.density = c.invalid_answer + "\n300";
    } else {
      *field = c.invalid_answer + "\n";
    }
    SteeredProgram prog;
    RunResult r = prog.first_start(answers.text());
    // The prompt, the error and the repeated prompt must follow each other directly. Looking for
    // the prompt alone would also succeed when the answer had been accepted.
    EXPECT_NE(r.err.find(c.prompt + "Invalid option\r\n" + c.prompt), std::string::npos) << q << " " << c.invalid_answer;
    EXPECT_EQ(r.exit_status, 2) << q;
  }
}

TEST(Menu, AnInvalidOutputFormatShowsTheWholeListAgain) {
  MenuAnswers answers;
  // Three refused answers and then a valid one: the list appears once at first and once after each
  // refusal, which makes the 4 expected below.
  answers.output_format = "5\n0\ntext\n4";
  SteeredProgram prog;
  RunResult r = prog.first_start(answers.text());
  const std::string list = "\r\nOutput Format: (1) CAD Linvora/Vesk Release 2 format (.QMV & .QMD)\r\n";
  std::size_t lists = 0;
  // The step of one past each match keeps find from returning the same position forever.
  for (std::size_t at = 0; (at = r.err.find(list, at)) != std::string::npos; ++at) ++lists;
  EXPECT_EQ(lists, 4u);
  EXPECT_EQ(stored_config(prog.path()).output_format, 4);
}

// Rotation is stored as quarter turns from 0 to 3, with negative and full turns wrapped: -90 is
// the same as 270 and gives 3, and 360 gives 0. Text after the number is ignored, so "90 degrees"
// gives 1.
TEST(Menu, RotationDegreesMapToQuarterTurns) {
  const std::pair<const char*, int> cases[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}, {"360", 0},
                                               {"-90", 3}, {"-180", 2}, {"-270", 1}, {"90 degrees", 1}};
  for (const auto& [answer, turns] : cases) {
    MenuAnswers answers;
    answers.rotation = answer;
    SteeredProgram prog;
    prog.first_start(answers.text());
    EXPECT_EQ(stored_config(prog.path()).rotation, turns) << answer;
  }
}

TEST(Menu, StoredValuesShowNextTimeAndEmptyAnswersKeepThem) {
  SteeredProgram prog;
  // The values stand in the order in which the menu asks. The directory has no slash at its end,
  // and the stored one gains it.
  MenuAnswers answers{"out", "1", "5", "6", "-90", "7", "0", "abc", "2.5", "3", "400"};
  prog.first_start(answers.text());
  shell::ConfigRecord c = stored_config(prog.path());
  EXPECT_EQ(shell::fixed_text(c.output_dir), "out/");
  EXPECT_EQ(c.image_mode, 7);
  EXPECT_EQ(c.x_position, 0.0);  // text that is no number
  RunOptions options;
  // One empty line for each of the eleven questions. Input that ends too early would stop the menu
  // with nothing saved.
  options.stdin_text = "\n\n\n\n\n\n\n\n\n\n\n";  // keep everything, the density included
  RunResult r = prog.run({"-C", "x.xyz"}, options);
  EXPECT_NE(menu_screen_of(r).find("<out/>:"), std::string::npos);
  EXPECT_NE(menu_screen_of(r).find("Option <1>:"), std::string::npos);
  // Values come back in menu form, not as typed: -90 was stored as 3 quarter turns and shows as
  // 270, mode 7 shows as 1, and "abc" shows as zero.
  EXPECT_NE(menu_screen_of(r).find("Image Rotation (in degrees) <270>: Image Mode (0=Off, 1=On) <1>: Image Color <0>: "
                                   "Image X Position <0.000000>: Image Y Position <2.500000>: Image Scale <3.000000>: "
                                   "Image Density (dpi) <400>: "),
            std::string::npos)
      << menu_screen_of(r);
  shell::ConfigRecord again = stored_config(prog.path());
  EXPECT_EQ(again.density, 400.0);
  EXPECT_EQ(again.rotation, 3);
}

TEST(Menu, AnOutputDirectoryTooLongForItsFieldIsInvalid) {
  MenuAnswers answers;
  // The added slash counts towards the limit: 82 characters become 83 and fit, while 83 would
  // become 84 and are refused. The second line answers the repeated question.
  answers.output_dir = std::string(83, 'd') + "\n" + std::string(82, 'e');
  SteeredProgram prog;
  RunResult r = prog.first_start(answers.text());
  EXPECT_NE(r.err.find("Invalid option\r\n"), std::string::npos);
  EXPECT_EQ(shell::fixed_text(stored_config(prog.path()).output_dir), std::string(82, 'e') + "/");
}

TEST(Menu, EndOfInputDuringTheQuestionsWritesNothing) {
  SteeredProgram prog;
  // The configuration lives in the program file, so comparing all its bytes before and after shows
  // that the two answers already given were not saved.
  Bytes before = read_file(prog.path());
  RunResult r = prog.first_start("./\n3\n");
  EXPECT_EQ(r.exit_status, 113);
  EXPECT_EQ(read_file(prog.path()), before);
}

TEST(MenuCatalogue, AConvertMsgFileReplacesTheTexts) {
  std::vector<std::string> texts = builtin_texts();
  texts[100] = "Menu in another language\r\n";
  texts[123] = "Saved in another language\r\n";
  SteeredProgram prog;
  testing_support::write_text(prog.file("convert.msg"), block_with_texts(texts, ' '));
  RunResult r = prog.first_start(MenuAnswers{}.text());
  EXPECT_NE(r.err.find("Menu in another language\r\n"), std::string::npos);
  EXPECT_NE(r.err.find("Saved in another language\r\n"), std::string::npos);
  // Stored for good: the next run uses it without the file.
  ::unlink(prog.file("convert.msg").c_str());
  RunOptions options;
  options.stdin_text = MenuAnswers{}.text();
  EXPECT_NE(prog.run({"-C", "x.xyz"}, options).err.find("Menu in another language"), std::string::npos);
}

// Each bad file must stop the run before the menu appears and leave the program file as it was.
// Status 2 also ends a normal first start, so the message on stdout, the unchanged bytes and the
// missing menu title are what prove the failure.
TEST(MenuCatalogue, BadCatalogueFilesEndTheMenuOrTheRun) {
  std::vector<std::string> texts = builtin_texts();
  std::vector<std::string> too_many = texts;
  too_many.push_back("extra 159");  // texts 0 to 160, then the filler as the 161st message after 0
  too_many.push_back("extra 160");
  // Message 99 is the error for too many messages. Its new wording is expected in the output, so
  // the error is reported in the text of the refused file.
  too_many[99] = "Too many in another language!\r\n";
  std::vector<std::string> wrong = texts;
  // The placeholders of a replaced text have to agree with those of the built-in message; a
  // changed set refuses the whole file.
  wrong[8] = "\r\nConverting %d to %s\r\n";
  struct Case {
    const char* what;
    std::string file;
    int exit_status;
    std::string out;
  };
  const Case cases[] = {
      {"short", std::string(6000, 'x'), 2, "Error reading message file!\n"},
      {"too many", block_with_texts(too_many, ' '), 206, "Too many in another language!\r\n"},
      {"NUL filler", block_with_texts(texts, '\0'), 206, "Too many messages!\r\r\n"},
      {"placeholders differ", block_with_texts(wrong, ' '), 2, "Invalid message file!\r\n\a"},
  };
  for (const auto& c : cases) {
    SteeredProgram prog;
    testing_support::write_text(prog.file("convert.msg"), c.file);
    Bytes before = read_file(prog.path());
    RunResult r = prog.first_start(MenuAnswers{}.text());
    EXPECT_EQ(r.exit_status, c.exit_status) << c.what;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(read_file(prog.path()), before) << c.what;
    EXPECT_EQ(r.err.find("Configuration Menu"), std::string::npos) << c.what;
  }
}

TEST(MenuCatalogue, LinvraNamesTheLanguageDirectory) {
  std::vector<std::string> texts = builtin_texts();
  texts[100] = "From LINVRA\r\n";
  SteeredProgram prog;
  // mkdir creates one level at a time, so the parent comes first. No convert.msg is put beside the
  // program here, so the new text can only be found through LINVRA, in its "language"
  // subdirectory.
  ASSERT_EQ(::mkdir(prog.file("tools").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(prog.file("tools/language").c_str(), 0755), 0);
  testing_support::write_text(prog.file("tools/language/convert.msg"), block_with_texts(texts, ' '));
  RunOptions options;
  options.env.push_back("LINVRA=" + prog.file("tools"));
  EXPECT_NE(prog.first_start(MenuAnswers{}.text(), options).err.find("From LINVRA\r\n"), std::string::npos);
}
