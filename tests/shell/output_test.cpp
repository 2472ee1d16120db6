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
