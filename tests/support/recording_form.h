#pragma once
// The progress channel as the main form keeps it, with every position and text
// recorded: one run at a time (active from BeginProgress until EndProgress),
// and a run's end clears Cancel.

#include <string>
#include <vector>

#include "core/main_form_link.h"

namespace testsupport {

class RecordingProgressForm : public ProgressOnlyForm {
 public:
  struct Progress {
    int pos;
    std::string text;
  };

  bool BeginProgress(int, int, std::string, int) override {
    if (active) return false;
    active = true;
    m_bCancel = false;
    return true;
  }
  bool StepProgress(std::string) override { return active; }
  bool SetProgressPos(int pos, std::string text) override {
    progress.push_back({pos, text});
    if (static_cast<int>(progress.size()) == cancelAtProgressCall) PressCancel();
    return active;
  }
  bool EndProgress() override {
    ++endProgressCalls;
    if (!active) return false;
    active = false;
    m_bCancel = false;
    return true;
  }

  // The Cancel button: the run ends, then the flag is set.
  void PressCancel() {
    EndProgress();
    m_bCancel = true;
  }

  bool active = false;
  std::vector<Progress> progress;
  int endProgressCalls = 0;
  int cancelAtProgressCall = 0;  // > 0: the operator presses Cancel during that call
};

}  // namespace testsupport
