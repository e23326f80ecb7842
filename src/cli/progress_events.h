#pragma once
// The progress of a one-port run as lines for the process that started it:
// when several ports run at once, each device is a child run of this program
// with kProgressFdVariable naming the write end of a pipe (a descriptor on
// POSIX, an inherited handle's value on Windows), and its form's state goes
// there as one compact JSON object a line ({"active","low","high","pos","text"}),
// the latest state at most about ten times a second, and always at a run's
// begin and end. Hidden on purpose: it is the runner's channel, not an option
// for the operator, so it is not in the help.

#include <chrono>
#include <cstdint>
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

// The pipe's write end: a descriptor on POSIX, a handle's value on Windows.
using ProgressChannel = std::intptr_t;
// The channel kProgressFdVariable names, if it names one (posix_/win32_progress_pipe.cpp).
std::optional<ProgressChannel> ProgressEventsChannel();
// Writes line to channel in one write, so that lines from several threads never mix.
void WriteProgressLine(ProgressChannel channel, const std::string& line);

// The form passed on unchanged, its state also written to the channel.
class ProgressEventsForm final : public ProgressOnlyForm {
 public:
  ProgressEventsForm(MainFormLink& form, ProgressChannel channel) : m_form(form), m_channel(channel) {}

  bool BeginProgress(int low, int high, std::string caption, int step) override;
  bool StepProgress(std::string text) override;
  bool SetProgressPos(int pos, std::string text) override;
  bool EndProgress() override;

 private:
  void Update(bool begun, bool ended, const std::string& text, std::optional<long long> pos);

  MainFormLink& m_form;
  ProgressChannel m_channel;
  // Worker and UI thread both report.
  std::mutex m_mutex;
  ProgressState m_state;
  int m_nStep = 1;
  std::chrono::steady_clock::time_point m_lastWritten;
};
