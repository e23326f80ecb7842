// The progress and cancel channel of the main form and its companions.
#include <atomic>
#include <cstdint>
#include <optional>

#include "app/update_doc.h"
#include "platform/window/host.h"
#include "ui/main_form.h"
#include "update/device_names.h"

// Every line goes to the document's log view, whose text the log window shows.
void COVUpdateView::Log(const std::string& line) { m_document.m_logView.AppendLine(line); }

void COVUpdateView::PumpDuringLongOperation() {
  platform::Host* host = platform::GetHost();
  // Events are pumped only on the UI thread; called from a worker, this does nothing.
  if (host != nullptr && host->IsUiThread()) host->PumpEvents();
}

bool COVUpdateView::BeginProgress(int low, int high, std::string caption, int step) {
  return platform::OnUiThread([&] {
    // Pending worker reports are shown first, so an older run's updates cannot overwrite the new
    // run's controls.
    m_handOff.Show();
    if (!BeginProgressNow(low, high, caption, step)) return false;
    // The run is marked active only after the controls have started, so a refused start leaves End
    // and Cancel with no run to end.
    m_handOff.Take([](bool& active, std::atomic<bool>&) { active = true; });
    return true;
  });
}

bool COVUpdateView::BeginProgressNow(int low, int high, const std::string& caption, int step) {
  if (m_progress == nullptr) return false;
  // The three controls change together; each refusal leaves the ones before it enabled.
  if (m_progress->SetEnabled(true)) return false;
  if (m_btnCancel->SetEnabled(true)) return false;
  if (m_grpStatus->SetEnabled(true)) return false;
  // The flag is cleared before the run, so a Cancel pressed during an earlier run does not stop
  // this one at once.
  m_bCancel = false;
  Log(caption);
  if (platform::Host* host = platform::GetHost()) host->BeginWaitCursor();
  m_grpStatus->SetWindowText(caption);
  // High goes in the upper 16 bits and low in the lower 16. For example, low 0 and high 100 pack
  // to 0x00640000, and a negative low keeps only its low 16 bits.
  m_progress->SetRangePacked(static_cast<uint32_t>(high) << 16 | (static_cast<uint32_t>(low) & 0xFFFF));
  m_progress->SetPos(low);
  m_progress->SetStep(step);
  return true;
}

bool COVUpdateView::StepProgress(std::string text) {
  platform::Host* host = platform::GetHost();
  // On a worker thread the step is handed over with no position. The text is logged at once, while
  // the controls follow at the UI thread's pace.
  if (host != nullptr && !host->IsUiThread())
    return m_handOff.Report(std::nullopt, text, [this](const std::string& line) { Log(line); });
  m_handOff.Show();
  return ReportNow(text, true, 0);
}

bool COVUpdateView::SetProgressPos(int pos, std::string text) {
  platform::Host* host = platform::GetHost();
  if (host != nullptr && !host->IsUiThread())
    return m_handOff.Report(pos, text, [this](const std::string& line) { Log(line); });
  m_handOff.Show();
  return ReportNow(text, false, pos);
}

bool COVUpdateView::ReportNow(const std::string& text, bool step, int pos) {
  if (m_progress == nullptr) return false;
  // Without an active run, the text is still shown and logged with the inactive prefix, and false
  // tells the caller there is no run.
  if (!m_progress->IsEnabled()) {
    if (!text.empty()) {
      m_grpStatus->SetWindowText(text);
      Log(kInactiveMessagePrefix + text);
    }
    return false;
  }
  if (step)
    m_progress->StepIt();
  else
    m_progress->SetPos(pos);
  if (!text.empty()) {
    m_grpStatus->SetWindowText(text);
    Log(text);
  }
  // A run stepped on the UI thread is a long operation: keep painting and let Cancel through.
  PumpDuringLongOperation();
  return true;
}

bool COVUpdateView::EndProgress() {
  platform::Host* host = platform::GetHost();
  if (host != nullptr && !host->IsUiThread()) return m_handOff.End();
  return EndProgressNow();
}

bool COVUpdateView::EndProgressNow() {
  bool ended = false;
  // Active is read and cleared under the hand-off's lock, so only one of End and Cancel ends a
  // run. The other gets false and leaves the controls alone.
  m_handOff.Take([&](bool& active, std::atomic<bool>& cancel) {
    ended = active;
    if (!active) return;
    active = false;
    cancel = false;
  });
  if (ended) EndRunControls();
  return ended;
}

void COVUpdateView::EndRunControls() {
  // An enabled bar means the run's controls are still up, so a second call, such as a handed-over
  // end after Cancel, does nothing.
  if (m_progress == nullptr || !m_progress->IsEnabled()) return;
  if (platform::Host* host = platform::GetHost()) host->EndWaitCursor();
  m_progress->SetPos(0);
  m_progress->SetEnabled(false);
  m_btnCancel->SetEnabled(false);
  m_grpStatus->SetEnabled(false);
}

// The worker's reports since the last show, in the order they took effect.
void COVUpdateView::ShowHandedOver(const ProgressHandOff::Pending& pending) {
  if (m_progress == nullptr) return;
  // Position is applied first, then steps, then caption, then the end. For example, with pos 10, 3
  // steps and a step of 5, the bar reaches 25 before any end resets it to 0.
  if (pending.pos) m_progress->SetPos(*pending.pos);
  for (int i = 0; i < pending.steps; ++i) m_progress->StepIt();
  if (pending.caption) m_grpStatus->SetWindowText(*pending.caption);
  if (pending.ended) EndRunControls();
}

void COVUpdateView::OnCancelProgress() {
  bool ended = false;
  // The flag is set under the run's lock: a worker's end at the same moment
  // clears it before, never after.
  m_handOff.Take([&](bool& active, std::atomic<bool>& cancel) {
    ended = active;
    active = false;
    // Cancel always clears the run and raises the flag. Ended says whether there was a run whose
    // controls need tearing down.
    cancel = true;
  });
  if (ended) EndRunControls();
}

void COVUpdateView::ShowStatus(std::string text) {
  platform::Host* host = platform::GetHost();
  if (host != nullptr && !host->IsUiThread()) return m_handOff.Status(text);
  m_handOff.Show();
  if (m_grpStatus != nullptr) m_grpStatus->SetWindowText(text);
}

void COVUpdateView::ShowFileName(std::string name) {
  platform::OnUiThread([&] {
    if (m_lblFileName == nullptr) return;
    m_lblFileName->SetWindowText(name);
    m_lblFileName->SetEnabled(true);
  });
}

void COVUpdateView::EnableFileButtons(bool enable) {
  platform::OnUiThread([&] {
    if (m_btnViewMemory == nullptr) return;
    m_btnViewMemory->SetEnabled(enable);
    m_btnViewRecords->SetEnabled(enable);
    m_btnTestHex->SetEnabled(enable);
  });
}

void COVUpdateView::EnableUpdateButtons(bool enable) {
  platform::OnUiThread([&] { EnableUpdateButtonsNow(enable); });
}

void COVUpdateView::EnableUpdateButtonsNow(bool enable) {
  if (m_btnUpdateConsole == nullptr) return;
  m_btnUpdateConsole->SetEnabled(enable);
  // The Update Device caption is renamed from the loaded file's device type on every call, whether
  // enabling or disabling.
  m_btnUpdateDevice->SetWindowText(DeviceDisplayName(m_document, m_document.m_szFileDeviceType));
  m_btnUpdateDevice->SetEnabled(enable);
  m_btnUpdateMatrix->SetEnabled(enable);
  m_btnSendUnformatted->SetEnabled(enable);
  // Check Device follows the other buttons, so disabling the update buttons also disables it.
  m_btnCheckDevice->SetEnabled(enable);
}

void COVUpdateView::EnableActivatePort(bool enable) {
  platform::OnUiThread([&] {
    if (m_btnActivatePort != nullptr) m_btnActivatePort->SetEnabled(enable);
  });
}

void COVUpdateView::EnableLoadHex(bool enable) {
  platform::OnUiThread([&] {
    if (m_btnLoadHex != nullptr) m_btnLoadHex->SetEnabled(enable);
  });
}

// From the worker there is nothing to do: the UI thread is free and paints by itself.
void COVUpdateView::Refresh() { PumpDuringLongOperation(); }
