#pragma once
// The progress of a one-port run as lines for the process that started it:
// when several ports run at once, each device is a child run of this program
// with kProgressFdVariable naming a descriptor, and its form's state goes
// there as one compact JSON object a line ({"active","low","high","pos","text"}),
// the latest state at most about ten times a second, and always at a run's
// begin and end. Hidden on purpose: it is the runner's channel, not an option
// for the operator, so it is not in the help.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "core/main_form_link.h"

inline constexpr const char* kProgressFdVariable = "TALVEXUPDATE_PROGRESS_FD";

struct ProgressState {
  bool active = false;
  long long low = 0;
  long long high = 0;
  long long pos = 0;
  std::string text;  // the run's latest text (its caption until a step says more)
};

std::string ProgressStateLine(const ProgressState& state);
std::optional<ProgressState> ParseProgressStateLine(const std::string& line);

// The descriptor kProgressFdVariable names, or -1 when it names none.
int ProgressEventsDescriptor();
// Writes line to fd in one write, so that lines from several threads never mix
// (posix_/win32_progress_pipe.cpp).
void WriteProgressLine(int fd, const std::string& line);

// The form passed on unchanged, its state also written to fd.
class ProgressEventsForm final : public ProgressOnlyForm {
 public:
  ProgressEventsForm(MainFormLink& form, int fd) : m_form(form), m_fd(fd) {}

  bool BeginProgress(int low, int high, std::string caption, int step) override;
  bool StepProgress(std::string text) override;
  bool SetProgressPos(int pos, std::string text) override;
  bool EndProgress() override;

 private:
  void Update(bool begun, bool ended, const std::string& text, std::optional<long long> pos);

  MainFormLink& m_form;
  int m_fd;
  // Worker and UI thread both report.
  std::mutex m_mutex;
  ProgressState m_state;
  int m_nStep = 1;
  std::chrono::steady_clock::time_point m_lastWritten;
};
