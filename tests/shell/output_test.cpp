// The current output's create at names that hold something other than a file: what it
// refuses, what it opens as it is (a device is written, never replaced by a file), and that
// each such entry stays where it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/output.h"
#include "test_support.h"

using testing_support::TempDir;

namespace {

struct SpecialName {
  const char* what;
  int (*make)(const char* name);  // puts the entry at the name, beside a directory d and a pipe p
  int error;                      // the create's errno; 0: opened
  mode_t kind;                    // what the name still is afterwards (lstat)
};

}  // namespace

TEST(CurrentOutput, EntriesThatAreNoFilesAreRefusedOrOpenedAsTheyAreAndKept) {
  const SpecialName cases[] = {
      {"a directory", [](const char* name) { return ::mkdir(name, 0755); }, EISDIR, S_IFDIR},
      {"a link to a directory", [](const char* name) { return ::symlink("d", name); }, EISDIR, S_IFLNK},
      {"a named pipe", [](const char* name) { return ::mkfifo(name, 0644); }, ENXIO, S_IFIFO},
      {"a link to a named pipe", [](const char* name) { return ::symlink("p", name); }, ENXIO, S_IFLNK},
      {"a link to a device", [](const char* name) { return ::symlink("/dev/null", name); }, 0, S_IFLNK},
  };
  for (const SpecialName& c : cases) {
    TempDir dir;
    const std::string out = dir.file("out.qmv");
    ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("p").c_str(), 0644), 0);
    ASSERT_EQ(c.make(out.c_str()), 0) << c.what;

    platform::File file = shell::create_output_file(out);
    EXPECT_EQ(file.is_open(), c.error == 0) << c.what;
    if (c.error != 0) {
      EXPECT_EQ(file.error(), c.error) << c.what;
      EXPECT_FALSE(shell::is_current_output(out)) << c.what;
    } else {
      EXPECT_TRUE(file.write_all("x", 1)) << c.what;
    }
    struct stat entry;
    ASSERT_EQ(::lstat(out.c_str(), &entry), 0) << c.what;
    EXPECT_EQ(entry.st_mode & S_IFMT, c.kind) << c.what;
    struct stat device;
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    shell::clear_current_output();
  }
}

TEST(CurrentOutput, AnOlderFileTheUserMayNotWriteIsKept) {
  // Run by a user that may write the directory but not the file (root gives up its rights).
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string out = dir.file("out.qmv");
  testing_support::write_text(out, "older");
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  const testing_support::ChildEnd end = testing_support::run_in_child([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
    platform::File file = shell::create_output_file(out);
    if (file.is_open()) return 11;
    return file.error() == EACCES ? 0 : 12;
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(testing_support::read_text(out), "older");
}
