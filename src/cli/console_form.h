#pragma once
// The main form as the command line plays it: the progress channel drawn as a
// bar on standard error when that is a terminal, silent otherwise, and every
// text logged as the form logs it. The run state and return values follow the
// form's channel; the buttons have no console counterpart. As on the form,
// every call completes on the UI thread, so a worker's texts reach the log in
// order with the UI thread's own lines.

#include <functional>
#include <ostream>
#include <string>

#include "core/main_form_link.h"

class ConsoleForm final : public ProgressOnlyForm {
 public:
  ConsoleForm(std::ostream& stream, bool drawBar) : m_stream(stream), m_bDraw(drawBar) {}

  bool BeginProgress(int low, int high, std::string caption, int step) override;
  bool StepProgress(std::string text) override;
  bool SetProgressPos(int pos, std::string text) override;
  bool EndProgress() override;
  void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }

  bool IsActive() const { return m_bActive; }

 private:
  bool BeginNow(int low, int high, std::string caption, int step);
  bool ReportNow(std::string text, bool step, int pos);
  bool EndNow();
  void Draw(bool force);
  void Log(const std::string& line) const {
    if (m_log) m_log(line);
  }

  std::ostream& m_stream;
  bool m_bDraw;
  bool m_bActive = false;
  long long m_nLow = 0;
  long long m_nHigh = 0;
  long long m_nPos = 0;
  int m_nStep = 1;
  int m_nDrawnPercent = -1;
  std::string m_strCaption;
  std::function<void(const std::string&)> m_log;
};
