#pragma once
// The console form as the document sees it: the same progress channel, with a
// Cancel that an interrupt keeps pressed. The channel clears the flag when a
// run begins or ends, as it clears the Cancel button's; an interrupt asks the
// whole operation to stop, so from then on every run starts cancelled and no
// later step (the second handshake attempt, the upload) goes on as if nothing
// had been pressed.

#include <string>
#include <utility>

#include "cli/interrupts.h"
#include "core/main_form_link.h"

class InterruptibleForm final : public ProgressOnlyForm {
 public:
  explicit InterruptibleForm(MainFormLink& form) : m_form(form) {}

  bool BeginProgress(int low, int high, std::string caption, int step) override {
    const bool begun = m_form.BeginProgress(low, high, std::move(caption), step);
    if (begun) ClearCancel();
    return begun;
  }
  bool StepProgress(std::string text) override { return m_form.StepProgress(std::move(text)); }
  bool SetProgressPos(int pos, std::string text) override { return m_form.SetProgressPos(pos, std::move(text)); }
  bool EndProgress() override {
    const bool ended = m_form.EndProgress();
    if (ended) ClearCancel();
    return ended;
  }

 private:
  // Cleared first, then set again: an interrupt in between still counts.
  void ClearCancel() {
    m_bCancel.store(false);
    if (StopRequested()) m_bCancel.store(true);
  }

  MainFormLink& m_form;
};
