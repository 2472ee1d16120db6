// Captures what a call in this process writes to standard output and standard error.
#pragma once

#include <string>

namespace reader_test {

class CapturedOutput {
 public:
  CapturedOutput();   // starts capturing
  ~CapturedOutput();  // stops, if still capturing
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  void stop();
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  int saved_out_ = -1, saved_err_ = -1;
  int file_out_ = -1, file_err_ = -1;
  std::string out_, err_;
};

}  // namespace reader_test
