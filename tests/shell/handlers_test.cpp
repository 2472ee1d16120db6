/*
 * Checks the texts shown for device and floating-point errors and the answer given when nobody can
 * be asked. The texts are compared whole, including their line breaks.
 */
#include "shell/handlers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <string>
#include <fcntl.h>
#include <unistd.h>

TEST(Handlers, DeviceErrorTextsNameTheReasonAndTheChoice) {
  struct Case { int error; bool writing; const char* text; };
  // EIO appears twice because the error number alone does not settle the text: the writing flag
  // chooses between the read and the write fault.
  const Case cases[] = {
      {EROFS, true, "\nAttempt to write to a write-protected disk\nR)etry, A)bort"},
      {ENOMEDIUM, false, "\nnot ready\nR)etry, A)bort"},
      {EIO, false, "\nRead fault\nR)etry, A)bort"},
      {EIO, true, "\nWrite fault\nR)etry, A)bort"},
      {ENXIO, false, "\nUnknown unit\nR)etry, A)bort"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::critical_error_text(c.error, c.writing), c.text);
}

TEST(Handlers, FloatingPointTextsNameTheKindWhenThereIsOne) {
  struct Case { int si_code; const char* text; };
  const Case cases[] = {
      {FPE_FLTDIV, "\nFloating Point Error : Divide by zero : Program aborted\n"},
      {FPE_INTDIV, "\nFloating Point Error : Divide by zero : Program aborted\n"},
      {FPE_FLTINV, "\nFloating Point Error : Invalid : Program aborted\n"},
      {FPE_FLTOVF, "\nFloating Point Error : Overflow : Program aborted\n"},
      {0, "\nFloating Point Error :  : Program aborted\n"},
  };
  for (const auto& c : cases) {
    char text[shell::FP_ERROR_TEXT_SIZE];
    // The text is built in the caller's buffer and measured by the returned length, so the check
    // does not rely on a closing NUL.
    std::size_t n = shell::fp_error_text(c.si_code, text);
    EXPECT_EQ(std::string(text, n), c.text) << c.si_code;
  }
}

TEST(Handlers, FloatingPointTextStopsAtTheEndOfItsBuffer) {
  char text[12];
  std::memset(text, '#', sizeof text);
  // The span offers 10 of the 12 bytes. "\nFloating " is exactly 10 characters, so the text is cut
  // there and both '#' behind it must survive.
  std::size_t n = shell::fp_error_text(FPE_FLTDIV, std::span<char>(text, 10));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(std::string(text, sizeof text), "\nFloating ##");
}

TEST(Handlers, WithoutATerminalTheDialogueAnswersAbort) {
  // Tests run detached from any terminal (ctest, CI), so no key can be read.
  int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty >= 0) {
    ::close(tty);
    GTEST_SKIP() << "a terminal is attached";
  }
  // False stands for abort.
  EXPECT_FALSE(shell::handle_critical_error(EIO, false));
}
