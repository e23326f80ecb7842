#pragma once
// Another run of this program as a child process whose standard output is
// read whole: its standard input is empty (no terminal, so it asks nothing)
// and its standard error is dropped.

#include <memory>
#include <string>
#include <vector>

class ChildOutput {
 public:
  // Starts this program with args; Started() tells whether it did.
  explicit ChildOutput(const std::vector<std::string>& args);
  ~ChildOutput();
  ChildOutput(const ChildOutput&) = delete;
  ChildOutput& operator=(const ChildOutput&) = delete;

  bool Started() const;
  // Reads standard output to its end and waits for the child; its exit
  // status, or -1 when it did not start or ended by a signal.
  int Finish(std::string& output);

 private:
  struct Native;
  std::unique_ptr<Native> m_native;
};
