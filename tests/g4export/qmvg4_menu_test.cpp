// The configuration menu of qmvg4, run end to end on a copy of the program: the questions it
// asks for each output kind, invalid answers, and its catalogue limit of 180 messages.
#include <gtest/gtest.h>

#include "platform/endian.h"
#include "program_copy.h"
#include "shell/catalog.h"
#include "stored_config.h"

using testing_support::Bytes;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;

namespace {

const char* const kKindList =
    "\r\nPlease Specify Input Format For Files\r\n"
    "        (1) Morvane Group 4 files\r\n"
    "        (2) CALS files\r\n";

class Qmvg4Menu : public ::testing::Test {
 protected:
  // A run with `answers` on standard input.
  RunResult run(const std::vector<std::string>& args, const std::string& answers) {
    RunOptions options;
    options.stdin_text = answers;
    return prog_.run(args, options);
  }
  // The first start: the return key, then the menu.
  RunResult first_start(const std::string& answers) { return prog_.first_start(answers); }

  // A field of the stored ConfigRecord.
  std::int16_t stored_s16(std::size_t offset) {
    Bytes program = read_file(prog_.path());
    return static_cast<std::int16_t>(
        platform::get_le16(&program[testing_support::config_record_position(program) + offset]));
  }
  double stored_double(std::size_t offset) {
    Bytes program = read_file(prog_.path());
    return platform::get_le_double(&program[testing_support::config_record_position(program) + offset]);
  }

  const testing_support::ProgramCopy prog_{"programs/qmvg4"};
};

// ConfigRecord offsets.
constexpr std::size_t kInputFormat = 4;
constexpr std::size_t kScale = 116;
constexpr std::size_t kDensity = 124;
constexpr std::size_t kSkipFactor = 150;
constexpr std::size_t kSpeckleLimit = 152;
constexpr std::size_t kRotation = 154;
constexpr std::size_t kColor = 158;

// The delivered Group 4 catalogue's texts with `extra` more texts behind them, as a
// "convert.msg" of 6656 bytes filled up with blanks.
std::string catalogue_with_extra_texts(int extra) {
  const shell::MessageBlock& block = shell::builtin_message_block(shell::CatalogEdition::group4);
  std::string text(block.data(), block.size());
  text.resize(text.rfind('\0') + 1);  // the texts without the filler
  text.replace(text.find("Morvane Conversion Utility Configuration Menu"), 7, "MORVANE");
  for (int n = 0; n < extra; ++n) text += "extra " + std::to_string(166 + n) + '\0';
  text.resize(shell::MESSAGE_BLOCK_BYTES, ' ');
  return text;
}

}  // namespace

TEST_F(Qmvg4Menu, ACalsProgramAsksForDirectoryKindRotationAndDensityOnly) {
  ASSERT_EQ(first_start(testing_support::kQmvg4CalsAnswers).exit_status, 2);
  ASSERT_EQ(stored_s16(kInputFormat), 9);
  const std::int16_t skip = stored_s16(kSkipFactor), speckle = stored_s16(kSpeckleLimit);
  const std::int16_t color = stored_s16(kColor);
  const double scale = stored_double(kScale);

  RunResult r = run({"-C", "x.xyz"}, "\n\n90\n\n");
  EXPECT_EQ(r.exit_status, 2);
  const std::string expected = std::string("Directory for output files <./>:") + kKindList +
                               "Input Format<2>:Image Rotation (in degrees) <0>: Image Density (dpi) <300>: "
                               "Writing new configuration to disk...\r\n";
  EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  EXPECT_EQ(r.out.rfind("\n", 0), 0u) << r.out;  // one line end in place of the two questions
  EXPECT_EQ(stored_s16(kRotation), 1);
  EXPECT_EQ(stored_double(kDensity), 300.0);
  EXPECT_EQ(stored_s16(kSkipFactor), skip);
  EXPECT_EQ(stored_s16(kSpeckleLimit), speckle);
  EXPECT_EQ(stored_s16(kColor), color);
  EXPECT_EQ(stored_double(kScale), scale);
}

TEST_F(Qmvg4Menu, InvalidKindsRepeatTheListAndTurningToMorvaneAsksTheSixQuestionsAtOnce) {
  ASSERT_EQ(first_start(testing_support::kQmvg4CalsAnswers).exit_status, 2);
  // 3 and text are refused, an empty answer keeps CALS; the next run turns to Morvane.
  RunResult r = run({"-C", "x.xyz"}, "\n3\nabc\n\n\n\n");
  const std::string refused = std::string(kKindList) + "Input Format<2>:Invalid option\r\n";
  EXPECT_NE(r.err.find(refused + refused + kKindList + "Input Format<2>:Image Rotation"), std::string::npos)
      << r.err;
  EXPECT_EQ(stored_s16(kInputFormat), 9);

  r = run({"-C", "x.xyz"}, "\n1\n81\n-16\n5\n\n\n\n\n\n\n2.5\n\n");
  EXPECT_EQ(stored_s16(kInputFormat), 4);
  const std::string skip = "Invalid option\r\n";
  EXPECT_NE(r.err.find("Input Format<2>:"), std::string::npos) << r.err;
  EXPECT_EQ(stored_s16(kSkipFactor), 5);  // after 81 and -16, each refused once
  std::size_t refusals = 0;
  for (std::size_t at = r.err.find(skip); at != std::string::npos; at = r.err.find(skip, at + 1)) ++refusals;
  EXPECT_EQ(refusals, 2u) << r.err;
  EXPECT_EQ(stored_double(kScale), 2.5);  // the Morvane questions, asked in the same run
  EXPECT_EQ(r.out.rfind("\n", 0), std::string::npos);
}

TEST_F(Qmvg4Menu, ACatalogueOfUpTo180MessagesLoadsAndOneMoreEndsTheRun) {
  // Texts 0 to 179 and the filler as message 180 load; one text more is too many.
  testing_support::write_text(prog_.file("convert.msg"), catalogue_with_extra_texts(14));
  RunResult r = first_start(testing_support::kQmvg4MorvaneAnswers);
  EXPECT_EQ(r.exit_status, 2) << r.out;
  EXPECT_NE(r.err.find("MORVANE Conversion Utility Configuration Menu"), std::string::npos) << r.err;

  const testing_support::ProgramCopy other("programs/qmvg4");
  const Bytes before = read_file(other.path());
  testing_support::write_text(other.file("convert.msg"), catalogue_with_extra_texts(15));
  RunOptions options;
  options.stdin_text = "\n";
  r = other.run({"x.xyz"}, options);
  EXPECT_EQ(r.exit_status, 206);  // -50
  EXPECT_NE(r.out.find("Too many messages!\r\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(other.path()), before);
}
