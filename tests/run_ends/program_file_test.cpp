// The menu's write-back of program files with special modes and owners: the new copy keeps
// the set-user-ID and set-group-ID bits, the owner and the group; a program file that the
// user may not write is not replaced through its directory.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "driver/program_fixture.h"
#include "stored_config.h"

using driver_test::MenuAnswers;
using driver_test::SteeredProgram;
using testing_support::Bytes;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;

namespace {

// In a sanitizer build the leak check at exit fails in a process whose exec changed its user
// (it may not read its own memory, nor its options), so there that exit status says nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakCheckAtExit = true;
#else
constexpr bool kLeakCheckAtExit = false;
#endif
#else
constexpr bool kLeakCheckAtExit = false;
#endif

struct Owner {
  uid_t uid;
  gid_t gid;
};

// The menu with a skip factor of -7, the sign of a stored answer.
RunResult reconfigure(const SteeredProgram& prog, int run_as_uid, int run_as_gid) {
  MenuAnswers answers;
  answers.skip = "-7";
  RunOptions options;
  options.stdin_text = answers.text();
  options.uid = run_as_uid;
  options.gid = run_as_gid;
  return prog.run({"-C", "x.xyz"}, options);
}

}  // namespace

TEST(ProgramFileWriteBack, KeepsModeOwnerAndGroupOrLeavesAFileTheUserMayNotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners and set-user-ID files need root";
  const passwd* nobody_entry = ::getpwnam("nobody");
  if (!nobody_entry) GTEST_SKIP() << "no user nobody";
  const Owner root{0, 0};
  const Owner nobody{nobody_entry->pw_uid, nobody_entry->pw_gid};
  struct Case {
    const char* what;
    mode_t mode;
    Owner owner;
    bool by_nobody;  // run by nobody, else by root
    bool replaced;
  };
  const Case cases[] = {
      {"set-user-ID", 04755, root, false, true},
      {"set-group-ID", 02755, root, false, true},
      {"both bits, owned by another user", 06755, nobody, false, true},
      {"the user's own file", 0755, nobody, true, true},
      {"read-only for its owner", 0555, nobody, true, false},
      {"owned by another user", 0755, root, true, false},
      {"set-user-ID, run by another user", 04755, root, true, false},
  };
  for (const Case& c : cases) {
    SteeredProgram prog;
    ASSERT_EQ(prog.configure().exit_status, 2) << c.what;
    // The directory lets nobody in and lets anyone replace a file in it.
    ASSERT_EQ(::chmod(prog.dir().c_str(), 0777), 0);
    ASSERT_EQ(::chown(prog.path().c_str(), c.owner.uid, c.owner.gid), 0);
    ASSERT_EQ(::chmod(prog.path().c_str(), c.mode), 0);
    const Bytes before = read_file(prog.path());

    const RunResult r = c.by_nobody ? reconfigure(prog, static_cast<int>(nobody.uid), static_cast<int>(nobody.gid))
                                    : reconfigure(prog, -1, -1);
    struct stat st;
    ASSERT_EQ(::stat(prog.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(st.st_uid, c.owner.uid) << c.what;
    EXPECT_EQ(st.st_gid, c.owner.gid) << c.what;
    const bool exec_changes_user = (c.mode & 06000) != 0 && c.owner.uid != (c.by_nobody ? nobody.uid : 0u);
    if (c.replaced) {
      if (!(kLeakCheckAtExit && exec_changes_user)) {
        EXPECT_EQ(r.exit_status, 2) << c.what << "\n" << r.err;
      }
      EXPECT_NE(r.err.find("Configuration saved!\r\n"), std::string::npos) << c.what;
      EXPECT_EQ(testing_support::stored_config(prog.path()).skip_factor, -7) << c.what;
    } else {
      const std::string path = std::filesystem::canonical(prog.path()).string();
      EXPECT_EQ(r.exit_status, 254) << c.what << "\n" << r.err;
      EXPECT_NE(r.err.find("Writing new configuration to disk...\r\n" + path + ": Permission denied\n"),
                std::string::npos)
          << c.what << "\n" << r.err;
      EXPECT_EQ(read_file(prog.path()), before) << c.what;
    }
    for (const auto& entry : std::filesystem::directory_iterator(prog.dir()))
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << c.what << entry.path();
  }
}

TEST(ProgramFileWriteBack, OnlyTheGroupFourExportNamesAProgramFileItMayNotOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  struct Case {
    const char* program;
    std::string answers;
    bool names_program;
  };
  const Case cases[] = {
      {"programs/qmvg4", testing_support::kQmvg4MorvaneAnswers, true},
      {"programs/tifqmv", MenuAnswers{}.text(), false},
      {"programs/qmvup", testing_support::kQmvupAnswers, false},
  };
  for (const Case& c : cases) {
    testing_support::ProgramCopy prog(c.program);
    ASSERT_EQ(prog.first_start(c.answers).exit_status, 2) << c.program;
    ASSERT_EQ(::chmod(prog.dir().c_str(), 0777), 0);
    const Bytes before = read_file(prog.path());
    RunOptions options;
    options.stdin_text = c.answers;
    options.uid = static_cast<int>(nobody->pw_uid);
    options.gid = static_cast<int>(nobody->pw_gid);
    const RunResult r = prog.run({"-C", "x.xyz"}, options);
    const std::string path = std::filesystem::canonical(prog.path()).string();
    EXPECT_EQ(r.exit_status, 254) << c.program << "\n" << r.err;
    EXPECT_EQ(r.out.find("File open of " + path + " failed\n") != std::string::npos, c.names_program)
        << c.program << "\n" << r.out;
    EXPECT_NE(r.err.find(path + ": Permission denied\n"), std::string::npos) << c.program << "\n" << r.err;
    EXPECT_EQ(read_file(prog.path()), before) << c.program;
  }
}
