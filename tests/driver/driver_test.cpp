// The driver end to end: switches, names, the file loop, status handling, erasing, exit
// statuses and the abort path, on a configured copy of the steered test program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program_fixture.h"

using driver_test::MenuAnswers;
using driver_test::SteeredProgram;
using testing_support::file_exists;
using testing_support::read_text;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_text;

namespace {

// The banner goes to standard error, so tests that compare the whole of that stream put it in
// front of the messages they expect.
const std::string kBanner =
    "Steered Test Conversion Utility\n"
    "Converts scanned line-art rasters for raster-overlay CAD products.\n"
    "Keep a copy of every original scan until its conversion is checked.\n"
    "Version 3.5 Revision A - Released (Jan 01 1991)\n";

// A program configured with the defaults (output directory "./", no side file writer
// involved: output format 5 is not offered, so tests that need none use the QH format's
// absence through the steered converter's own status).
class Driver : public ::testing::Test {
 protected:
  // Status 2 is what a run returns when no converter was called, which is the case for a run that
  // only configures. The assertion stops the test here, since an unconfigured program would open
  // its menu in the middle of the test.
  void SetUp() override {
    MenuAnswers answers;
    answers.output_format = output_format();
    ASSERT_EQ(prog_.configure(answers).exit_status, 2);
  }
  // A derived fixture can override this: SetUp runs after construction, so the call reaches the
  // override.
  virtual std::string output_format() { return ""; }

  RunResult run(const std::string& steer, const std::vector<std::string>& args, RunOptions options = {}) {
    return prog_.run_steered(steer, args, options);
  }
  // Cuts the converter's report out of standard output, from "[steer]" up to the line end. An
  // empty result means that the converter did not report, so a later search for a field fails
  // instead of matching other text.
  std::string steer_line(const RunResult& r) {
    auto at = r.out.find("[steer]");
    return at == std::string::npos ? "" : r.out.substr(at, r.out.find('\n', at) - at);
  }

  // GoogleTest builds a new fixture for each test, so settings saved by one test do not reach the
  // next.
  SteeredProgram prog_;
};

}  // namespace

// Each case is a separate run on the same input. A refused value keeps the one in force, which the
// message calls the default: after -R90 a refused -R45 reports 90 and leaves one quarter turn.
// Rotations are reduced to quarter turns from 0 to 3, so -90 becomes 3, 450 becomes 1 and -720
// becomes 0. Of -Verbose only the first letter counts, and -M with -I adds up to flags 12.
TEST_F(Driver, SwitchesSetTheImageRecordOrAreRefusedWithTheirMessage) {
  write_text(prog_.file("scan.vid"), "x");
  struct Case {
    std::vector<std::string> args;
    std::string in_steer_line;  // a field of the converter's view
    std::string on_stderr;      // a refusal message
  };
  const Case cases[] = {
      {{"-D150"}, " d=150 ", ""},
      {{"-d0"}, " d=300 ", "Invalid density given on command line (0.000000).  Using default (300.000000).\r\n"},
      {{"-D"}, " d=300 ", "Invalid density given on command line (0.000000).  Using default (300.000000).\r\n"},
      {{"-D1e999"}, " d=300 ", "Invalid density given on command line (inf).  Using default (300.000000).\r\n"},
      {{"-Dinf"}, " d=300 ", "Invalid density given on command line (0.000000).  Using default (300.000000).\r\n"},
      // Densities so small that a pixel count divided by them overflows: subnormal, the
      // smallest normal double, and 1e-300.
      {{"-D1e-320"}, " d=300 ", "Invalid density given on command line (0.000000).  Using default (300.000000).\r\n"},
      {{"-D2.2250738585072014e-308"}, " d=300 ", "Invalid density given on command line (0.000000)."},
      {{"-D1e-300"}, " d=300 ", "Invalid density given on command line (0.000000)."},
      {{"-D1e-290"}, " d=1e-290 ", ""},
      {{"-D1e308"}, " d=1e+308 ", ""},
      {{"-S2.5"}, " s=2.5 ", ""},
      {{"-S-1"}, " s=1 ", "Invalid scale given on command line (-1.000000).  Using default (1.000000).\r\n"},
      {{"-K-15"}, " k=-15 ", ""},
      {{"-K"}, " k=0 ", ""},
      {{"-K-16"}, " k=-1 ", "Invalid skip factor given on command line (-16).  Using default (-1).\r\n"},
      {{"-K99999"}, " k=-1 ", "Invalid skip factor given on command line (99999).  Using default (-1).\r\n"},
      {{"-P80"}, " p=80 ", ""},
      {{"-P81"}, " p=0 ", "Invalid speckle limit given on command line (81).  Using default (0).\r\n"},
      // Values beyond an int show saturated, never wrapped into another (perhaps legal) one.
      {{"-P4294967296"}, " p=0 ", "Invalid speckle limit given on command line (2147483647).  Using default (0).\r\n"},
      {{"-K3000000000"}, " k=-1 ", "Invalid skip factor given on command line (2147483647).  Using default (-1).\r\n"},
      {{"-K-3000000000"}, " k=-1 ", "Invalid skip factor given on command line (-2147483648).  Using default (-1).\r\n"},
      {{"-L99999999999999999999"}, " l=7 ", "Invalid color given on command line (2147483647).  Using default (7).\r\n"},
      {{"-R4294967220"}, " r=0 ", "Invalid rotation given on command line (2147483647).  Using default (0).\r\n"},
      {{"-R-4294967296"}, " r=0 ", "Invalid rotation given on command line (-2147483648).  Using default (0).\r\n"},
      {{"-L0"}, " l=7 ", "Invalid color given on command line (0).  Using default (7).\r\n"},
      {{"-L"}, " l=7 ", "Invalid color given on command line (0).  Using default (7).\r\n"},
      {{"-L3"}, " l=3 ", ""},
      {{"-R-90"}, " r=3 ", ""},
      {{"-R450"}, " r=1 ", ""},
      {{"-R-720"}, " r=0 ", ""},
      {{"-R90", "-R45"}, " r=1 ", "Invalid rotation given on command line (45).  Using default (90).\r\n"},
      {{"-X1.5", "-Y-2"}, " x=1.5 y=-2 ", ""},
      {{"-X0x10"}, " x=0 ", ""},
      {{"-X1e999"}, " x=0 ", "Invalid X position given on command line (inf).  Using default (0.000000).\r\n"},
      {{"-Verbose"}, " flags=1 ", ""},
      {{"-M", "-I"}, " flags=12 ", ""},
      {{"-Q"}, "[steer]", "Invalid switch (/Q) given on command line ignored.\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("scan");
    RunResult r = run("", args);
    std::string what = args[0];
    // A refused switch is no failure: the file is still converted and the run ends with 0.
    EXPECT_EQ(r.exit_status, 0) << what << r.err;
    // The blanks around each expected field are part of the match; without them " d=150" would
    // also be found in a density of 1500.
    EXPECT_NE(steer_line(r).find(c.in_steer_line), std::string::npos) << what << ": " << steer_line(r);
    // With no message expected, standard error must be exactly the banner, so a needless warning
    // fails the case too.
    if (!c.on_stderr.empty()) EXPECT_NE(r.err.find(c.on_stderr), std::string::npos) << what << ": " << r.err;
    else EXPECT_EQ(r.err, kBanner) << what;
  }
}

// A value has to be joined to its switch. The lone -D reads as density 0 and is refused, and 300
// is then looked up as a file.
TEST_F(Driver, ADetachedValueIsAName) {
  RunResult r = run("", {"-D", "300"});
  EXPECT_NE(r.err.find("Invalid density given on command line (0.000000)"), std::string::npos);
  EXPECT_NE(r.err.find("Can't find image file '300'\r\n"), std::string::npos);
}

TEST_F(Driver, ASlashStartsAPathNotASwitch) {
  RunResult r = run("", {"/no/such/scan"});
  EXPECT_EQ(r.err, kBanner + "Can't find image file '/no/such/scan'\r\n");
}

// The pattern reaches the program unexpanded, as no shell is involved. It matches without regard
// to case, so b.VID is found by *.vid, and matches are taken in sorted order although b.VID was
// created first. The arguments themselves keep their order. The output name replaces the extension
// found, or adds one: A.B becomes A.qmv and noext becomes noext.qmv.
TEST_F(Driver, ConvertsEveryMatchInOrderWithOutputNamesFromTheFoundNames) {
  write_text(prog_.file("b.VID"), "x");
  write_text(prog_.file("a.vid"), "x");
  write_text(prog_.file("noext"), "x");
  write_text(prog_.file("A.B"), "x");
  RunResult r = run("create", {"*.vid", "noext", "A.B"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "\r\nConverting a.vid to ./a.qmv\r\n[steer] in=a.vid out=./a.qmv flags=0 lines=0 d=300 s=1 k=-1 p=0 l=7 r=0 x=0 y=0 m=5\n"
            "\rConversion complete\r\n"
            "\r\nConverting b.VID to ./b.qmv\r\n[steer] in=b.VID out=./b.qmv flags=0 lines=1 d=300 s=1 k=-1 p=0 l=7 r=0 x=0 y=0 m=5\n"
            "\rConversion complete\r\n"
            "\r\nConverting noext to ./noext.qmv\r\n[steer] in=noext out=./noext.qmv flags=0 lines=1 d=300 s=1 k=-1 p=0 l=7 r=0 x=0 y=0 m=5\n"
            "\rConversion complete\r\n"
            "\r\nConverting A.B to ./A.qmv\r\n[steer] in=A.B out=./A.qmv flags=0 lines=1 d=300 s=1 k=-1 p=0 l=7 r=0 x=0 y=0 m=5\n"
            "\rConversion complete\r\n");
  EXPECT_TRUE(file_exists(prog_.file("a.qmv")));
  EXPECT_TRUE(file_exists(prog_.file("A.qmv")));
}

TEST_F(Driver, ABareNameTriesTheCandidateExtensionsInOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string expected_input;
  };
  const Case cases[] = {
      {{"scan.rle"}, "in=scan.rle "},
      {{"SCAN.VID", "scan.rle"}, "in=SCAN.VID "},
      {{"scan", "scan.vid"}, "in=scan "},  // the name itself matches first
  };
  for (const auto& c : cases) {
    // Each case needs its own program and files, since a scan.vid left by one case would win in
    // another.
    SteeredProgram prog;
    ASSERT_EQ(prog.configure().exit_status, 2);
    for (const auto& f : c.files) write_text(prog.file(f), "x");
    RunResult r = prog.run_steered("", {"scan"});
    EXPECT_NE(r.out.find(c.expected_input), std::string::npos) << r.out;
  }
}

// The stream depends on the name: one with an extension is reported on standard output, a bare one
// on standard error after its candidates have been tried.
TEST_F(Driver, NamesThatMatchNothingAreReportedOnTheirStream) {
  RunResult with_ext = run("", {"scan.tif"});
  EXPECT_EQ(with_ext.out, "Can't find image file 'scan.tif'\r\n");
  EXPECT_EQ(with_ext.exit_status, 2);  // no converter was called
  RunResult bare = run("", {"scan"});
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, kBanner + "Can't find image file 'scan'\r\n");
}

// The two spellings give different messages on different streams: ./X.QMV is reported on standard
// error and X.QMV on standard output. In both cases the converter must not run, because with
// "create" it would write over its own input.
TEST_F(Driver, SameNamesAreSkippedAndTheInputUntouched) {
  write_text(prog_.file("X.QMV"), "keep");
  RunResult dot = run("create", {"./X.QMV"});
  EXPECT_NE(dot.err.find("\r\nInput and output filenames are identical (./X.QMV).\r\n"), std::string::npos);
  EXPECT_EQ(dot.out.find("[steer]"), std::string::npos);
  RunResult plain = run("create", {"X.QMV"});
  EXPECT_NE(plain.out.find("Error: Input and Output Files have the same name (X.QMV)\r\n"), std::string::npos);
  EXPECT_EQ(plain.out.find("[steer]"), std::string::npos);
  EXPECT_EQ(read_text(prog_.file("X.QMV")), "keep");
  // The skipped file was the only one, so no converter ran and the status is 2.
  EXPECT_EQ(plain.exit_status, 2);
}

TEST_F(Driver, AMatchWhoseOutputThisRunWroteIsSkippedAndKept) {
  // Every edition that writes an output: the later match of one output name is skipped with
  // the same-name message, never converted over that output and never erased.
  struct Case {
    std::string edition;
    std::vector<std::string> inputs;  // created, each holding its own name
    std::vector<std::string> names;   // the names given, after -E
    std::string converted, skipped;
  };
  const Case cases[] = {
      {"", {"scan.TIF", "scan.tif"}, {"scan.?if"}, "scan.TIF", "scan.tif"},  // one pattern
      {"", {"a/scan.vid", "b/scan.vid"}, {"a/scan.vid", "b/scan.vid"}, "a/scan.vid", "b/scan.vid"},
      {"edition=earlier", {"scan.TIF", "scan.tif"}, {"scan.*"}, "scan.TIF", "scan.tif"},
      {"edition=group4", {"a/scan.qmv", "b/scan.QMV"}, {"a/*", "b/*"}, "a/scan.qmv", "b/scan.QMV"},
  };
  // Every input holds its own name as content, so comparing the skipped file with its name at the
  // end shows that it was neither replaced nor erased.
  for (const Case& c : cases) {
    SteeredProgram prog;
    ASSERT_EQ(prog.configure().exit_status, 2);
    ASSERT_EQ(::mkdir(prog.file("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(prog.file("b").c_str(), 0755), 0);
    for (const std::string& f : c.inputs) write_text(prog.file(f), f);
    // Erasing is switched on to make a wrong skip visible: the converted input has to disappear
    // while the skipped one stays.
    std::vector<std::string> args = {"-E"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    RunResult r = prog.run_steered((c.edition.empty() ? "" : c.edition + ",") + "create", args);
    const std::string what = c.edition + " " + c.names.back();
    // A skipped match leaves the status alone, so the 0 is that of the one conversion that ran.
    EXPECT_EQ(r.exit_status, 0) << what;
    EXPECT_NE(r.out.find("[steer] in=" + c.converted + " "), std::string::npos) << what << r.out;
    EXPECT_EQ(r.out.find("[steer] in=" + c.skipped + " "), std::string::npos) << what << r.out;
    // The "Converting" line comes before the check for equal names, so it appears for the skipped
    // file too; only the missing converter report shows that nothing was converted.
    EXPECT_NE(r.out.find("\r\nConverting " + c.skipped + " to "), std::string::npos) << what << r.out;
    EXPECT_NE(r.out.find("Error: Input and Output Files have the same name (" + c.skipped + ")\r\n"),
              std::string::npos) << what << r.out;
    EXPECT_FALSE(file_exists(prog.file(c.converted))) << what;  // erased
    EXPECT_EQ(read_text(prog.file(c.skipped)), c.skipped) << what;
  }
}

TEST_F(Driver, AMatchWhoseConversionFailedKeepsNoLaterMatchAway) {
  // The failed output is deleted (status 4) or never made (nocreate): the later match of the
  // same output name is converted as if it stood alone.
  for (const std::string steer : {"status=4", "nocreate,status=2"}) {
    // Both steers end the first conversion with an error and leave no output behind. An output
    // name may count as taken only after a success, otherwise scan.tif would be skipped to protect
    // a file that does not exist. The loop also has to go on after the failed match.
    SteeredProgram prog;
    ASSERT_EQ(prog.configure().exit_status, 2);
    write_text(prog.file("scan.TIF"), "x");
    write_text(prog.file("scan.tif"), "x");
    RunResult r = prog.run_steered(steer, {"scan.?if"});
    EXPECT_NE(r.out.find("[steer] in=scan.TIF "), std::string::npos) << steer << r.out;
    EXPECT_NE(r.out.find("[steer] in=scan.tif "), std::string::npos) << steer << r.out;
    EXPECT_EQ(r.out.find("the same name"), std::string::npos) << steer << r.out;
  }
}

TEST_F(Driver, AnOutputNameForTheFileThisRunWroteIsSkippedToo) {
  // scan.qmv is a link to SCAN.qmv: once SCAN.vid is converted they name one file, and
  // converting scan.vid would take the place of what SCAN.vid has just been converted into.
  write_text(prog_.file("SCAN.vid"), "x");
  write_text(prog_.file("scan.vid"), "x");
  // The link points at nothing until SCAN.vid has been converted. Only then do both output names
  // lead to one file, so a comparison made before the first conversion would find no clash.
  ASSERT_EQ(::symlink("SCAN.qmv", prog_.file("scan.qmv").c_str()), 0);
  RunResult r = run("create", {"-E", "SCAN.vid", "scan.vid"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find("[steer] in=SCAN.vid "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Error: Input and Output Files have the same name (scan.vid)\r\n"), std::string::npos)
      << r.out;
  EXPECT_FALSE(file_exists(prog_.file("SCAN.vid")));
  // Its conversion was skipped, so -E must not erase it: no output holds its contents.
  EXPECT_TRUE(file_exists(prog_.file("scan.vid")));
}

// The exit status is the low byte of the converter's status: -45 gives 256 - 45 = 211, and -32767,
// which is 0x8001 in 16 bits, gives 1. The message prints the code with its sign turned, so status
// 5 shows as "Error -5". Two codes stand apart: -53 deletes the output without any message, and
// -22 reports an error but keeps the output.
TEST_F(Driver, StatusHandlingPrintsDeletesAndExitsByCode) {
  struct Case {
    std::string steer;
    int exit_status;
    bool output_kept;
    std::string out, err_tail;
  };
  const std::string report_tail = "Please consult the manual for details - Conversion Aborted.\r\n\r\n\a";
  const Case cases[] = {
      {"create,status=5", 5, false, "\r\nError -5:  Error Writing Output File\r\n",
       "\r\n\aError writing file ./scan.qmv\r\nfatal error!\r\n" + report_tail},
      {"create,status=114", 114, false, "\r\nError -114:  Out of memory.\r\n",
       "\r\n\aInsufficient memory available.\r\nfatal error!\r\n" + report_tail},
      {"create,status=-45", 211, false, "\r\nError 45:  File is in improper format.\r\n", "fatal error!\r\n" + report_tail},
      {"create,status=-53", 203, false, "", ""},
      {"create,status=-22", 234, true, "\r\nError 22:  \r\n", "fatal error!\r\n" + report_tail},
      {"create,status=32", 32, false, "\r\nError -32:  \r\n", "fatal error!\r\n" + report_tail},
      {"create,status=2", 2, false, "\r\nError -2:  File I/O failed during file open.\r\n", "fatal error!\r\n" + report_tail},
      {"create,status=-32767", 1, false, "\r\nError 32767:  \r\n", "fatal error!\r\n" + report_tail},
  };
  for (const auto& c : cases) {
    write_text(prog_.file("scan.vid"), "x");
    RunResult r = run(c.steer, {"scan.vid"});
    EXPECT_EQ(r.exit_status, c.exit_status) << c.steer;
    EXPECT_EQ(file_exists(prog_.file("scan.qmv")), c.output_kept) << c.steer;
    const std::string head = "\r\nConverting scan.vid to ./scan.qmv\r\n";
    // This has to hold before the next check, which skips the heading by its length.
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << c.steer;
    // The search starts behind the heading and finds the end of the converter's report line, so
    // only what the driver printed after the conversion is compared.
    EXPECT_EQ(r.out.substr(r.out.find('\n', head.size()) + 1), c.out) << c.steer;
    EXPECT_EQ(r.err, kBanner + c.err_tail) << c.steer;
    EXPECT_TRUE(file_exists(prog_.file("scan.vid")));
    ::unlink(prog_.file("scan.qmv").c_str());
  }
}

// Status 4 normally deletes the output. Here the converter failed before opening it, so the file
// found under that name is from an earlier run and must stay.
TEST_F(Driver, AFailureBeforeTheOutputWasOpenedKeepsAnOlderOutput) {
  write_text(prog_.file("scan.vid"), "x");
  write_text(prog_.file("scan.qmv"), "older good output");
  RunResult r = run("nocreate,status=4", {"scan.vid"});
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(read_text(prog_.file("scan.qmv")), "older good output");
}

TEST_F(Driver, TheExitStatusIsThatOfTheLastConversion) {
  write_text(prog_.file("a.vid"), "x");
  write_text(prog_.file("b.vid"), "x");
  RunResult r = run("nocreate,status=4", {"a.vid", "missing.vid"});
  // missing.vid matches nothing and starts no conversion, so the 4 from a.vid stands and is not
  // replaced by the 2 for a run without conversions.
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(run("", {"a.vid", "b.vid"}).exit_status, 0);
}

TEST_F(Driver, EraseDeletesTheInputAfterSuccessAndWarnsWhenItCannot) {
  write_text(prog_.file("scan.vid"), "x");
  RunResult r = run("create", {"-E", "scan.vid"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(file_exists(prog_.file("scan.vid")));
  // -E twice leaves erasing as configured (off).
  write_text(prog_.file("scan.vid"), "x");
  // Each -E turns the setting round, in either case, so a second one cancels the first instead of
  // repeating it.
  EXPECT_EQ(run("create", {"-E", "-e", "scan.vid"}).exit_status, 0);
  EXPECT_TRUE(file_exists(prog_.file("scan.vid")));
  // A failed conversion never erases.
  EXPECT_EQ(run("create,status=4", {"-E", "scan.vid"}).exit_status, 4);
  EXPECT_TRUE(file_exists(prog_.file("scan.vid")));
  // An input that cannot be erased (here it is already gone): the warning, status 0.
  write_text(prog_.file("scan.vid"), "x");
  // The converter removes the input itself, so the driver's own attempt fails. The conversion has
  // succeeded by then, and only a warning may follow.
  RunResult warned = run("unlink-input", {"-E", "scan.vid"});
  EXPECT_EQ(warned.exit_status, 0);
  EXPECT_NE(warned.err.find("Warning: Could not erase input file scan.vid\r\n"), std::string::npos);
  EXPECT_TRUE(file_exists(prog_.file("scan.qmv")));
}

// The status is the low byte of -60, 256 - 60 = 196. No scan.vid exists yet, and the directory
// error is still the only output, so the directory is checked before any name is looked up. A bare
// -O counts as an invalid directory as well.
TEST_F(Driver, AMissingOutputDirectoryEndsTheRunWith196) {
  struct Case { std::string arg; };
  for (const std::string arg : {"-Onowhere", "-O"}) {
    RunResult r = run("create", {arg, "scan.vid"});
    EXPECT_EQ(r.exit_status, 196) << arg;
    EXPECT_EQ(r.out, "\r\nError 60:  Directory specified for output files is invalid or does not exist.\r\n\r\n") << arg;
  }
  ASSERT_EQ(::mkdir(prog_.file("out").c_str(), 0755), 0);
  write_text(prog_.file("scan.vid"), "x");
  // With or without the closing slash, the output path must have exactly one between directory and
  // name.
  for (const std::string arg : {"-Oout", "-Oout/"}) {
    RunResult r = run("create", {arg, "scan.vid"});
    EXPECT_NE(r.out.find("Converting scan.vid to out/scan.qmv"), std::string::npos) << arg;
  }
}

TEST_F(Driver, TheNamePromptReadsOneWholeLine) {
  write_text(prog_.file("my scan.vid"), "x");
  RunOptions options;
  // The empty first line makes the program ask again, hence two prompts. The second line holds a
  // blank and must be taken as one name, not split into two.
  options.stdin_text = "\nmy scan.vid\n";
  RunResult r = run("", {"-V"}, options);
  EXPECT_EQ(r.err, kBanner + "Name of file to convert:Name of file to convert:");
  EXPECT_NE(r.out.find("in=my scan.vid "), std::string::npos);
  RunOptions none;
  // With standard input closed there is no name to read. The run then ends like an interrupted
  // one, with 113 and the same message, instead of asking for ever.
  none.close_stdin = true;
  RunResult ended = run("", {}, none);
  EXPECT_EQ(ended.exit_status, 113);
  EXPECT_EQ(ended.out, "Interrupted!\a\r\n");
}

TEST_F(Driver, MenuRunsOnceForEverySwitchC) {
  RunOptions options;
  // Answers for two menu runs are supplied, one for -C and one for -c. The name x.xyz keeps the
  // program from asking for a file afterwards.
  options.stdin_text = MenuAnswers{}.text() + MenuAnswers{}.text();
  RunResult r = run("", {"-C", "/c", "-c", "x.xyz"}, options);  // "/c" is a name here
  std::size_t saved = 0;
  // Moving on by one character after each hit makes the next search find the following occurrence,
  // so the loop counts them all.
  for (std::size_t at = 0; (at = r.err.find("Configuration saved!", at)) != std::string::npos; ++at) ++saved;
  EXPECT_EQ(saved, 2u);
}

// An unconfigured program opens its menu by itself, and that run already satisfies -C. The leading
// newline answers the request for the return key. The second set of answers would let a repeated
// menu finish and print its message again, which the comparison of first and last occurrence would
// show.
TEST(DriverFirstStart, SwitchCDoesNotRunTheMenuAgain) {
  SteeredProgram prog;
  RunOptions options;
  options.stdin_text = "\n" + MenuAnswers{}.text() + MenuAnswers{}.text();
  RunResult r = prog.run({"-C", "x.xyz"}, options);
  EXPECT_EQ(r.err.find("Configuration saved!"), r.err.rfind("Configuration saved!"));
}

// A run cut short must leave no half-written output, but has to keep its input. An interrupt and a
// floating-point trap end alike, with 113 and "Interrupted!" on standard output; a trap also names
// its cause on standard error.
TEST_F(Driver, CtrlCAndFloatingPointTrapsAbortAndDeleteThePartialOutput) {
  struct Case {
    std::string steer;
    std::string console;
  };
  const Case cases[] = {
      {"create,sigint", ""},
      {"create,divzero", "\n\rFloating Point Error : Divide by zero : Program aborted\n\r"},
      {"create,invalid", "\n\rFloating Point Error : Invalid : Program aborted\n\r"},
      {"create,overflow", "\n\rFloating Point Error : Overflow : Program aborted\n\r"},
  };
  for (const auto& c : cases) {
    write_text(prog_.file("scan.vid"), "x");
    RunResult r = run(c.steer, {"scan.vid"});
    EXPECT_EQ(r.exit_status, 113) << c.steer;
    // Signal 0 means that the process ended through its own exit. Killed by the signal, it could
    // not have removed the partial output.
    EXPECT_EQ(r.signal, 0) << c.steer;
    EXPECT_FALSE(file_exists(prog_.file("scan.qmv"))) << c.steer;
    EXPECT_TRUE(file_exists(prog_.file("scan.vid"))) << c.steer;
    EXPECT_NE(r.out.find("Interrupted!\a\r\n"), std::string::npos) << c.steer;
    EXPECT_EQ(r.err, kBanner + c.console) << c.steer;
  }
}

// The interrupt arrives while this run has no output open, so the scan.qmv found there is older
// and the abort path must leave it alone.
TEST_F(Driver, AnInterruptBetweenFilesDeletesNothing) {
  write_text(prog_.file("scan.vid"), "x");
  write_text(prog_.file("scan.qmv"), "older");
  RunResult r = run("nocreate,sigint", {"scan.vid"});
  EXPECT_EQ(r.exit_status, 113);
  EXPECT_EQ(read_text(prog_.file("scan.qmv")), "older");
}

// The failed run removes its output but keeps scan.vid, which the second run needs. That one
// succeeds with -E, so the roles change: the input goes and the output stays.
TEST(DriverEarlierEdition, DeletesThroughTheSameNameRule) {
  SteeredProgram prog;
  ASSERT_EQ(prog.configure().exit_status, 2);
  write_text(prog.file("scan.vid"), "x");
  RunResult failed = prog.run_steered("edition=earlier,create,status=-45", {"scan.vid"});
  EXPECT_EQ(failed.exit_status, 211);
  EXPECT_FALSE(file_exists(prog.file("scan.qmv")));
  RunResult erased = prog.run_steered("edition=earlier,create", {"-E", "scan.vid"});
  EXPECT_EQ(erased.exit_status, 0);
  EXPECT_FALSE(file_exists(prog.file("scan.vid")));
  EXPECT_TRUE(file_exists(prog.file("scan.qmv")));
}

// This edition rewrites its input, so input and result are one file. No path may delete it: not
// -E, not a failed conversion and not an interrupt, although each of them removes a file in the
// other editions. The .qmd beside it goes only when the conversion succeeds.
TEST(DriverUpgradeEdition, WorksInPlaceAndDeletesOnlyTheQmdAfterSuccess) {
  SteeredProgram prog;
  ASSERT_EQ(prog.configure({}, "edition=upgrade").exit_status, 2);
  // The files need a directory of their own, because the output directory is "./" and a file lying
  // there is skipped, as the last step shows.
  ASSERT_EQ(::mkdir(prog.file("maps").c_str(), 0755), 0);
  write_text(prog.file("maps/scan.qmv"), "raster");
  write_text(prog.file("maps/scan.qmd"), "settings");
  RunResult ok = prog.run_steered("edition=upgrade,upgrade-in-place", {"-E", "maps/scan.qmv"});
  EXPECT_EQ(ok.exit_status, 0);
  EXPECT_EQ(ok.out.find("Converting"), std::string::npos);
  EXPECT_NE(ok.out.find("\rConversion complete\r\n"), std::string::npos);
  EXPECT_TRUE(file_exists(prog.file("maps/scan.qmv")));  // never erased
  EXPECT_FALSE(file_exists(prog.file("maps/scan.qmd")));

  // The successful run deleted this file, so it is written again to show that a failure keeps it.
  write_text(prog.file("maps/scan.qmd"), "settings");
  RunResult failed = prog.run_steered("edition=upgrade,upgrade-in-place,status=5", {"maps/scan.qmv"});
  EXPECT_EQ(failed.exit_status, 5);
  EXPECT_TRUE(file_exists(prog.file("maps/scan.qmv")));
  EXPECT_TRUE(file_exists(prog.file("maps/scan.qmd")));

  RunResult interrupted = prog.run_steered("edition=upgrade,sigint", {"maps/scan.qmv"});
  EXPECT_EQ(interrupted.exit_status, 113);
  EXPECT_TRUE(file_exists(prog.file("maps/scan.qmv")));

  // A file in the output directory in force is skipped.
  write_text(prog.file("here.qmv"), "raster");
  RunResult skipped = prog.run_steered("edition=upgrade,upgrade-in-place", {"here.qmv"});
  EXPECT_NE(skipped.out.find("Error: Input and Output Files have the same name (here.qmv)"), std::string::npos);
}

// For maps/scan.qmd the name of the settings file to delete is the input itself. Deleting it after
// the success would destroy the raster that has just been upgraded.
TEST(DriverUpgradeEdition, AnInputNamedLikeItsOwnQmdIsKept) {
  SteeredProgram prog;
  ASSERT_EQ(prog.configure({}, "edition=upgrade").exit_status, 2);
  ASSERT_EQ(::mkdir(prog.file("maps").c_str(), 0755), 0);
  write_text(prog.file("maps/scan.qmd"), "raster");
  EXPECT_EQ(prog.run_steered("edition=upgrade,upgrade-in-place", {"maps/scan.qmd"}).exit_status, 0);
  EXPECT_TRUE(file_exists(prog.file("maps/scan.qmd")));
}

TEST(DriverGroup4Edition, NamesTheOutputByKindAndErasesTheQmdWithItsInput) {
  SteeredProgram prog;
  ASSERT_EQ(prog.configure({}, "edition=group4").exit_status, 2);
  write_text(prog.file("scan.qmv"), "raster");
  write_text(prog.file("scan.qmd"), "settings");
  ASSERT_EQ(::mkdir(prog.file("out").c_str(), 0755), 0);
  // With -E this edition removes two files after a success, the raster and the .qmd of the same
  // name. The output lies in another directory and ends in .mg4 while the first kind is
  // configured.
  RunResult r = prog.run_steered("edition=group4,create", {"-E", "-Oout", "scan.qmv"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find("Converting scan.qmv to out/scan.mg4"), std::string::npos);
  EXPECT_FALSE(file_exists(prog.file("scan.qmv")));
  EXPECT_FALSE(file_exists(prog.file("scan.qmd")));

  MenuAnswers cals;
  cals.output_format = "2";
  RunOptions options;
  options.stdin_text = cals.output_dir + "\n2\n\n300\n";  // CALS asks dir, kind, rotation, density
  // This run only changes the configuration: -C opens the menu, and x.xyz stands in the place of a
  // file name so that no prompt follows.
  RunResult menu = prog.run_steered("edition=group4", {"-C", "x.xyz"}, options);
  EXPECT_NE(menu.err.find("Input Format<1>:"), std::string::npos) << menu.err;
  write_text(prog.file("b.qmv"), "raster");
  // No -C is given here, so the ending .gp4 shows that the kind chosen in the run before was saved
  // in the program file.
  EXPECT_NE(prog.run_steered("edition=group4,create", {"-Oout", "b.qmv"}).out.find("to out/b.gp4"), std::string::npos);
}
