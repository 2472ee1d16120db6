/*
 * Checks the file name rules: extensions, whether two names mean one file, and DOS-style searches
 * in a directory. Tests that touch files work in a TempDir of their own. Letter case is treated
 * differently from function to function, and several tests create names that differ in case alone,
 * so they need a case-sensitive file system.
 */
#include "shell/paths.h"

#include <gtest/gtest.h>

#include "platform/dir_search.h"
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDir;
using testing_support::write_text;

TEST(Paths, HasExtensionLooksAtTheLastComponentOnly) {
  struct Case { const char* name; int expected; };
  // A trailing dot counts as an extension, even though nothing follows it.
  const Case cases[] = {
      {"scan.tif", 1}, {"scan", 0}, {"scan.", 1}, {"dir.x/scan", 0}, {"./scan", 0},
      {"", 0}, {"dir/scan.tif", 1}, {"dir.x\\scan", 1}  // a backslash is a name character here
  };
  for (const auto& c : cases) EXPECT_EQ(shell::has_extension(c.name), c.expected) << c.name;
}

TEST(Paths, SetExtensionReplacesFromTheLastDotOrAppends) {
  struct Case { const char* name; const char* ext; const char* expected; };
  // Blanks that pad the new extension are dropped, so ".qh " gives "scan.qh". An extension of a
  // dot and blanks only removes the old one together with its dot.
  const Case cases[] = {
      {"SCAN.TIF", ".qmv", "SCAN.qmv"},   {"SCAN", ".qmv", "SCAN.qmv"},
      {"SCAN.", ".qmv", "SCAN.qmv"},      {"A.B.C", ".qmv", "A.B.qmv"},
      {"/DIR.X/SCAN", ".qmv", "/DIR.X/SCAN.qmv"}, {"scan.qmv", ".qh ", "scan.qh"},
      {"scan.tiff", ".qmd", "scan.qmd"},  {"scan.tif", ".   ", "scan"},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    shell::set_extension(name, c.ext);
    EXPECT_EQ(name, c.expected) << c.name << " + '" << c.ext << "'";
  }
}

TEST(Paths, FindInputExtensionTriesEachEntryInOrder) {
  TempDir dir;
  const std::string scan = dir.file("scan");
  // Entries are four characters wide and the result is the offset of the one that matched: 0 for
  // ".vid", 4 for ".rle", 8 for the blank entry, which stands for the bare name. No match gives
  // -1.
  const std::string vidar_list = ".vid.rle.   ";
  EXPECT_EQ(shell::find_input_extension(scan, vidar_list), -1);
  write_text(dir.file("scan.rle"), "x");
  EXPECT_EQ(shell::find_input_extension(scan, vidar_list), 4);
  write_text(dir.file("SCAN.VID"), "x");  // letter case is ignored
  // scan.rle is still there, but ".vid" comes first in the list and wins.
  EXPECT_EQ(shell::find_input_extension(scan, vidar_list), 0);

  TempDir bare;
  ASSERT_EQ(::mkdir(bare.file("scan").c_str(), 0755), 0);  // any kind of entry counts
  EXPECT_EQ(shell::find_input_extension(bare.file("scan"), vidar_list), 8);
  // ".tif.  " ends after its second entry, which the string holds only in part.
  EXPECT_EQ(shell::find_input_extension(bare.file("scan"), ".tif.  "), 4);
  EXPECT_EQ(shell::find_input_extension(bare.file("none"), ".tif.  "), -1);
}

TEST(Paths, IsSameFileDropsOneDotPrefixAndIgnoresCase) {
  struct Case { const char* a; const char* b; int expected; };
  // None of these files needs to exist; the names alone decide. "././A.QMV" loses one "./" and the
  // remaining "./A.QMV" still differs from "A.QMV".
  const Case cases[] = {
      {"./A.QMV", "a.qmv", 1}, {"./a.qmv", "./A.QMV", 1}, {"../A.QMV", "A.QMV", 0},
      {"././A.QMV", "A.QMV", 0}, {"x/A.QMV", "A.QMV", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::is_same_file(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Paths, IsSameFileRecognisesOneFileUnderTwoNames) {
  TempDir dir;
  write_text(dir.file("a.qmv"), "x");
  ASSERT_EQ(::link(dir.file("a.qmv").c_str(), dir.file("b.qmv").c_str()), 0);
  // Spells the same file by going up from the directory and back into it by its last path
  // component, so the texts differ while the file is one.
  EXPECT_EQ(shell::is_same_file(dir.file("a.qmv"), dir.path() + "/../" +
                                    dir.path().substr(dir.path().rfind('/') + 1) + "/a.qmv"), 1);
  // Hard links share no part of the name that could match here, so the answer has to come from the
  // file itself.
  EXPECT_EQ(shell::is_same_file(dir.file("a.qmv"), dir.file("b.qmv")), 1);
}

TEST(Paths, DeleteUnlessSameKeepsTheOnlyCopy) {
  TempDir dir;
  write_text(dir.file("a.qmv"), "x");
  write_text(dir.file("A.QMV"), "y");
  // Same name once "./" is dropped: nothing deleted.
  EXPECT_EQ(shell::delete_unless_same("./" + dir.file("a.qmv").substr(0), dir.file("a.qmv")), 0);
  // The result 0 covers both outcomes, deleted and deliberately kept, so the test has to look at
  // the file itself.
  EXPECT_TRUE(testing_support::file_exists(dir.file("a.qmv")));
  // Letter case counts here: a.qmv is another file than A.QMV and is deleted.
  EXPECT_EQ(shell::delete_unless_same(dir.file("a.qmv"), dir.file("A.QMV")), 0);
  EXPECT_FALSE(testing_support::file_exists(dir.file("a.qmv")));
  EXPECT_TRUE(testing_support::file_exists(dir.file("A.QMV")));
  // -1 reports that the deletion failed, here because there is no such file.
  EXPECT_EQ(shell::delete_unless_same(dir.file("missing"), dir.file("A.QMV")), -1);
}

TEST(DirectorySearch, DosWildcardsMatchNameAndExtensionApart) {
  struct Case { const char* pattern; const char* name; bool expected; };
  // A pattern without a dot asks for a name without an extension, so "sc*" misses "scan.tif"; a
  // lone "*" is the exception and matches it. A '?' at the end of the name part may stand for
  // nothing, as "scan?.tif" shows.
  const Case cases[] = {
      {"*.tif", "scan.tif", true},  {"*.tif", "SCAN.TIF", true}, {"*.tif", "scan.tiff", false},
      {"s?an.tif", "scan.tif", true}, {"scan?.tif", "scan.tif", true}, {"sc*", "scan", true},
      {"sc*", "scan.tif", false},   {"*.*", "scan", true},        {"*", "scan.tif", true},
      {"scan.", "scan", true},      {"scan", "scan.tif", false},  {"a*.t?f", "abc.tif", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::dos_wildcard_match(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

TEST(DirectorySearch, FindsRegularFilesSortedAsStored) {
  TempDir dir;
  write_text(dir.file("b.TIF"), "x");
  write_text(dir.file("a.tif"), "x");
  write_text(dir.file(".hidden.tif"), "x");
  ASSERT_EQ(::mkdir(dir.file("d.tif").c_str(), 0755), 0);
  auto found = platform::find_matching_files(dir.file("*.tif"));
  // The directory d.tif is left out because only regular files count, and .hidden.tif because the
  // pattern does not begin with a dot.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], "a.tif");
  EXPECT_EQ(found[1], "b.TIF");
  EXPECT_EQ(platform::find_matching_files(dir.file(".*.tif")).size(), 1u);
  // No file has this exact spelling, so case is ignored and the name comes back as it is stored.
  EXPECT_EQ(platform::find_matching_files(dir.file("A.TIF")), std::vector<std::string>{"a.tif"});
}

TEST(DirectorySearch, ANameThatExistsAsTypedMatchesThatFileAlone) {
  TempDir dir;
  write_text(dir.file("scan.TIF"), "x");
  write_text(dir.file("scan.tif"), "x");
  ASSERT_EQ(::mkdir(dir.file("Plan.tif").c_str(), 0755), 0);
  write_text(dir.file("PLAN.TIF"), "x");
  using Names = std::vector<std::string>;
  struct Case { const char* pattern; Names expected; };
  // Where several names match, the expected order is by character code, which puts "scan.TIF"
  // before "scan.tif".
  const Case cases[] = {
      {"scan.TIF", {"scan.TIF"}},              // exactly as typed: that file only
      {"scan.tif", {"scan.tif"}},
      {"SCAN.TIF", {"scan.TIF", "scan.tif"}},  // not as typed: every name ignoring case
      {"scan.?if", {"scan.TIF", "scan.tif"}},  // wildcards: every match
      {"scan.*", {"scan.TIF", "scan.tif"}},
      {"Plan.tif", {"PLAN.TIF"}},              // a directory as typed is no file of that name
  };
  for (const Case& c : cases) EXPECT_EQ(platform::find_matching_files(dir.file(c.pattern)), c.expected) << c.pattern;
}
