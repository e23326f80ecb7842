#pragma once
// The main form as the command line plays it: the progress channel drawn as a
// bar on standard error when that is a terminal, silent otherwise, and every
// text logged as the form logs it. The run state and return values follow the
// form's channel; the buttons have no console counterpart. As on the form, a
// worker hands its progress over without waiting: its log lines are written
// at once, in order, and the bar is drawn by the UI thread at its own pace.
//
// The bar line shows the status text, the run's overall fraction, the time
// since the run began and an estimate of the time left, cut to the terminal's
// width. Anything else written to the stream while the bar line is open (a
// message, a question) first ends that line, and the bar is not drawn over a
// line that another thread has begun and not ended.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "core/main_form_link.h"
#include "core/progress_hand_off.h"
#include "platform/window/handed_over_state.h"

class ConsoleForm final : public ProgressOnlyForm {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  ConsoleForm(std::ostream& stream, bool drawBar);
  ~ConsoleForm() override;
  ConsoleForm(const ConsoleForm&) = delete;
  ConsoleForm& operator=(const ConsoleForm&) = delete;

  bool BeginProgress(int low, int high, std::string caption, int step) override;
  bool StepProgress(std::string text) override;
  bool SetProgressPos(int pos, std::string text) override;
  bool EndProgress() override;
  void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
  // For tests: the terminal's width and the time, which otherwise come from the system.
  void SetColumns(std::function<int()> columns) { m_columns = std::move(columns); }
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  bool IsActive() const { return m_handOff.IsActive(); }

 private:
  class LineGuard;

  bool BeginNow(int low, int high, std::string caption, int step);
  bool Report(std::optional<int> pos, const std::string& text);
  void ShowHandedOver(const ProgressHandOff::Pending& pending);
  void ClearBarLine();
  bool OnUiThread() const;
  void Draw(bool force);
  std::string BarLine(int columns, double fraction, long long elapsedSeconds) const;
  // False when the bar may not be drawn now (another thread's line is open).
  bool WriteOwn(const std::string& text);
  void Log(const std::string& line) const {
    if (m_log) m_log(line);
  }

  std::ostream& m_stream;
  bool m_bDraw;
  bool m_bShownActive = false;  // the run as drawn (UI thread)
  long long m_nLow = 0;
  long long m_nHigh = 0;
  long long m_nPos = 0;
  int m_nStep = 1;
  std::string m_strCaption;
  std::function<void(const std::string&)> m_log;
  std::function<int()> m_columns;
  Clock m_clock;
  std::chrono::steady_clock::time_point m_begun;
  std::string m_strDrawn;  // the bar line on show, to skip drawing it again unchanged
  // The bar line has been written and not ended: other output must end it first.
  // Atomic: --verbose writes the log's lines from the thread that logs them.
  std::atomic<bool> m_bLineOpen{false};
  std::streambuf* m_pOriginal = nullptr;
  std::unique_ptr<LineGuard> m_guard;
  ProgressHandOff m_handOff{
      m_bCancel, [this](const ProgressHandOff::Pending& pending) { ShowHandedOver(pending); },
      &platform::PostToUiThread};
  platform::HandedOverStateShow m_handOffShown{this, [this] { m_handOff.Show(); },
                                                [this] { return m_handOff.HasPending(); }};
};
