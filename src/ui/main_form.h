#pragma once
// The main form: the control panel of template 101 with the progress channel
// the document, the loader and the device code report through.

#include <cstdint>
#include <optional>
#include <string>

#include "core/main_form_link.h"
#include "core/progress_hand_off.h"
#include "platform/window/handed_over_state.h"
#include "platform/window/form_view.h"
#include "serial/line_settings.h"
#include "ui/serial_number_dlg.h"
#include "ui/adv_tools_dlg.h"
#include "ui/form_state.h"

class COVUpdateDoc;
class OVViewer;
namespace platform {
class FrameWindow;
}

class COVUpdateView : public platform::FormView, public MainFormLink {
 public:
  explicit COVUpdateView(COVUpdateDoc& doc);
  ~COVUpdateView() override;

  // The progress channel and its companions: callable from any thread. A
  // worker's progress is handed over without waiting (its result and log line
  // at once, the controls at the UI thread's pace); the other calls complete
  // on the UI thread before they return.
  bool BeginProgress(int low, int high, std::string caption, int step) override;
  bool StepProgress(std::string text) override;
  bool SetProgressPos(int pos, std::string text) override;
  bool EndProgress() override;
  void ShowFileName(std::string name) override;
  void EnableFileButtons(bool enable) override;
  void EnableUpdateButtons(bool enable) override;
  void EnableActivatePort(bool enable) override;
  void EnableLoadHex(bool enable) override;
  void EnableCheckDevice(bool enable) override;
  void Refresh() override;
  void ShowStatus(std::string text) override;

  void OnInitialUpdate() override;
  COVUpdateDoc& GetDocument() const { return m_document; }

  // The facts the state table reads, and the enables it gives for them.
  FormState CurrentFormState() const;
  FormEnables ExpectedEnables() const { return ComputeFormEnables(CurrentFormState()); }

  // Control members, bound by DoDataExchange.
  platform::PushButton* m_btnCheckDevice = nullptr;
  platform::PushButton* m_btnLoadHex = nullptr;
  platform::PushButton* m_btnSendUnformatted = nullptr;
  platform::PushButton* m_btnUpdateMatrix = nullptr;
  platform::PushButton* m_btnUpdateDevice = nullptr;
  platform::PushButton* m_btnUpdateConsole = nullptr;
  platform::PushButton* m_btnTestHex = nullptr;
  platform::PushButton* m_btnViewMemory = nullptr;
  platform::PushButton* m_btnViewRecords = nullptr;
  platform::StaticText* m_lblFileName = nullptr;
  platform::GroupBox* m_grpStatus = nullptr;
  platform::PushButton* m_btnCancel = nullptr;
  platform::ProgressBar* m_progress = nullptr;
  platform::PushButton* m_btnActivatePort = nullptr;
  platform::ComboBox* m_cboPort = nullptr;
  platform::PushButton* m_btnAdvanced = nullptr;

  int m_nPortIndex = 0;
  bool m_bAdvancedAllowed = false;
  bool m_bUserDefinedPort = false;
  COVUpdateDoc* m_pDoc = nullptr;
  // The dispatcher runs (set around RunUpdate by the device buttons).
  bool m_bDeviceOperation = false;
  // The line settings the port opens with, and the dialog that edits them.
  CAdvToolsDlg m_dlgAdvanced;

 protected:
  void DoDataExchange(platform::DataExchange& dx) override;

 private:
  // On the UI thread.
  bool BeginProgressNow(int low, int high, const std::string& caption, int step);
  bool ReportNow(const std::string& text, bool step, int pos);
  bool EndProgressNow();
  // The controls' part of ending a run (the cancel flag is the caller's).
  void EndRunControls();
  void ShowHandedOver(const ProgressHandOff::Pending& pending);
  void EnableUpdateButtonsNow(bool enable);
  void Log(const std::string& line);
  void PumpDuringLongOperation();

  void OnCancelProgress();
  void OnLoadHexFile();
  void OnTestHexFile();
  void OnUpdateFileOpen(platform::CommandState& state);
  void OnContextMenu(platform::Point screen);
  std::optional<std::string> OnToolTipText(int id);
  void OnFilePrint(bool showDialog);
  bool OnPreparePrinting(bool showDialog);
  void OnPrint() {}

  // Device operations (main_form_device.cpp).
  // The five device buttons, each a mode of the dispatcher.
  void RunDeviceMode(int mode);
  void OnCheckDevice();
  void OnUpdateConsole();
  void OnSendUnformatted();
  void OnUpdateDevice();
  void OnUpdateMatrix();
  void OnOverride01();

  // Port (main_form_port.cpp).
  void OnActivatePort();
  void OnPortDropDown();
  void OnPortCloseUp();
  void OnPortSelChange();
  // Keeps m_nPortIndex within the selector's entries.
  void ClampPortIndex();
  void SetPortActive(bool active);
  void ShowPortUnavailable(const std::string& message);
  // The box for an open refused with 2 or 5.
  std::string PortRefusalText(uint32_t result, const std::string& portName) const;
  // The selector's tool tip where ports are device paths: the path behind each
  // of COM1 to COM4, read when the pointer rests on it, so it is always current.
  static std::string PortMappingsTip();

  // Viewers (main_form_viewers.cpp).
  void OnViewRecords();
  void OnViewMemory();
  void AddViewer(OVViewer* viewer);

  // Advanced settings and Override 02 (main_form_advanced.cpp).
  void OnAdvanced();
  void OnAllowAdvanced();
  void OnUpdateAllowAdvanced(platform::CommandState& state);
  void OnOverride02();
  void ShowAdvancedButtons(bool show);

  COVUpdateDoc& m_document;
  SerialNumberDlgPrompt m_deviceInfoPrompt;
  bool m_bWindowGrown = false;
  ProgressHandOff m_handOff{
      m_bCancel, [this](const ProgressHandOff::Pending& pending) { ShowHandedOver(pending); },
      &platform::PostToUiThread};
  platform::HandedOverStateShow m_handOffShown{this, [this] { m_handOff.Show(); },
                                                [this] { return m_handOff.HasPending(); }};
};
