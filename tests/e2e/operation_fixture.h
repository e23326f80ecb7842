#pragma once
// A whole device operation as the operator starts it (COVUpdateDoc::RunUpdate:
// the questions, the handshake with the device information dialog, then the
// worker or the serial number) against the simulator, on a port opened by name
// through a link that outlives the simulator, so that the same name can be
// activated again afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "serial/link_messages.h"
#include "serial/line_settings.h"
#include "serial/open_port.h"
#include "ui/serial_number_dlg.h"
#include "update/dispatcher.h"
#include "update/update_messages.h"
#include "upload_fixture.h"

namespace e2e {

// How an operation ended, as the operator sees it.
enum class Outcome { Completed, Terminated, NoDevice, Declined, Refused, SerialProgrammed, SerialFailed };

inline const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Completed: return "completed";
    case Outcome::Terminated: return "terminated";
    case Outcome::NoDevice: return "no device";
    case Outcome::Declined: return "declined";
    case Outcome::Refused: return "refused";
    case Outcome::SerialProgrammed: return "serial number programmed";
    case Outcome::SerialFailed: return "serial number failed";
  }
  return "?";
}

// What the operator answers.
enum class Operator {
  AgreesToAll,          // every question Yes, the dialog confirmed; the not-responding prompt gives up
  CancelsTheDialog,     // the device information dialog's Cancel
  RefusesCompatibility, // No to the dialog's compatibility question
};

struct OperationRun {
  UpdateResult result = UpdateResult::None;
  OVTransferCounters transfer;
  bool fileRefused = false;
  std::vector<std::string> boxes;
  std::vector<std::string> progressTexts;
  std::vector<std::string> calls;
  bool checkDeviceEnabled = false;
  bool progressLeftOpen = false;
  std::string log;
  nlohmann::json report;
  std::map<int, Bytes> image;

  Outcome outcome() const {
    switch (result) {
      case UpdateResult::WorkerStarted:
        return transfer.outcome == OVTransferCounters::Outcome::Completed ? Outcome::Completed : Outcome::Terminated;
      case UpdateResult::Completed: return Outcome::Completed;
      case UpdateResult::Terminated: return Outcome::Terminated;
      case UpdateResult::ConnectionError: return Outcome::NoDevice;
      case UpdateResult::Refused:
      case UpdateResult::NotSupported: return Outcome::Refused;
      case UpdateResult::Cancelled: return fileRefused ? Outcome::Refused : Outcome::Declined;
      case UpdateResult::SerialProgrammed: return Outcome::SerialProgrammed;
      case UpdateResult::SerialFailed: return Outcome::SerialFailed;
      case UpdateResult::DeviceChecked:
      case UpdateResult::None: break;
    }
    return Outcome::Declined;
  }
  // What the command line would exit with, by its own mapping.
  int exitStatus() const { return UpdateExitStatus(result, fileRefused, transfer.outcome); }
  std::string finalMessage() const { return boxes.empty() ? std::string() : boxes.back(); }
  std::vector<std::string> earlierBoxes() const {
    return boxes.empty() ? boxes : std::vector<std::string>(boxes.begin(), boxes.end() - 1);
  }
};

// The texts that tell the operator an operation succeeded.
inline bool SaysCompleted(const std::string& text) {
  return text.find("Transmission completed!") != std::string::npos ||
         text.find("File transfer completed successfully.") != std::string::npos ||
         text.find(kMsgSerialProgrammed) != std::string::npos;
}

inline bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), std::string::npos, end) == 0;
}

class OperationFixture : public UploadFixture {
 protected:
  OperationFixture() {
    m_linkPath = FreshDir("operation-port") / "ttyMATRIX";
    doc.m_pDeviceInfoPrompt = &m_prompt;
  }
  ~OperationFixture() override {
    serial::SetReadTimeoutOverride(0);
    doc.m_pDeviceInfoPrompt = nullptr;
  }

  // The port's name: the same for every simulator of the test.
  const std::string& PortName() const { return m_linkPath; }

  // Starts a simulator on the port's name, opens the port by that name as the
  // Activate Port button does, runs the operation of `mode` to its end (the
  // worker's too) and collects what the operator and the device ended up with.
  // readTimeoutMs 0 keeps the product's read time-out.
  OperationRun RunOperation(int mode, std::vector<std::string> simArgs, Operator answers = Operator::AgreesToAll,
                            uint32_t readTimeoutMs = 0, const std::string& serialNumber = "TV-0000042") {
    OperationRun run;
    Answer(answers, serialNumber);
    form.progress.clear();
    form.calls.clear();
    host.ClearBoxes();
    const std::string logBefore = doc.m_logView.Text();
    const std::filesystem::path imageDir = FreshDir("operation-image");
    simArgs.insert(simArgs.end(), {"--image-out", imageDir.string(), "--link", m_linkPath});
    DevsimProcess sim(TALVEX_DEVSIM, simArgs);
    if (sim.ptyPath().empty()) {
      ADD_FAILURE() << "the simulator did not start";
      return run;
    }
    serial::SetReadTimeoutOverride(readTimeoutMs);
    doc.m_pView = &form;
    if (const uint32_t error = doc.OpenPort(OVLineSettings{}, m_linkPath); error != 0) {
      ADD_FAILURE() << "the port did not open: " << error;
      return run;
    }
    form.m_bPortActive = true;

    doc.RunUpdate(mode);
    if (doc.m_nLastResult == UpdateResult::WorkerStarted) WaitForWorkerEnd();

    run.result = doc.m_nLastResult;
    run.transfer = doc.m_transfer;
    run.fileRefused = doc.m_bFileRefused != 0;
    // The opening questions (license, configuration) are every operation's: left out.
    for (const auto& box : host.Boxes()) {
      const std::string& text = box.request.text;
      if (!EndsWith(text, kMsgLicenseQuestion) && text != kMsgConfigurationWarning) run.boxes.push_back(text);
    }
    run.progressTexts.clear();
    for (const auto& p : form.progress) run.progressTexts.push_back(p.text);
    run.calls = form.calls;
    run.checkDeviceEnabled = form.checkDeviceEnabled;
    run.progressLeftOpen = form.active;
    run.log = doc.m_logView.Text();
    if (run.log.rfind(logBefore, 0) == 0) run.log.erase(0, logBefore.size());
    doc.ClosePort();
    form.m_bPortActive = false;
    run.report = sim.Report();
    run.image = ReadImageDir(imageDir);
    std::filesystem::remove_all(imageDir);
    serial::SetReadTimeoutOverride(0);
    return run;
  }

  // The port's name activated again after a run, with a device behind it (a new
  // one: the last may have hung up or fallen silent): the request is answered.
  // Empty when it works, else what went wrong.
  std::string ActivateAgain() {
    DevsimProcess sim(TALVEX_DEVSIM, {"--link", m_linkPath});
    if (sim.ptyPath().empty()) return "the simulator did not start";
    if (const uint32_t error = doc.OpenPort(OVLineSettings{}, m_linkPath); error != 0)
      return "the port did not open again: " + std::to_string(error);
    std::string problem;
    const uint8_t request = 0x1C;
    uint8_t lead = 0;
    if (doc.m_hPort->Write(&request, 1).transferred != 1) problem = "the request was not written";
    else if (doc.m_hPort->Read(&lead, 1).transferred != 1 || lead != 0xC4) problem = "no packet after the request";
    doc.ClosePort();
    return problem;
  }

  // The image the device should hold after a completed transfer: the first map,
  // with the second image's segments over it (they go last).
  std::map<int, Bytes> SentImage() const {
    std::map<int, Bytes> image;
    for (const OVMemMap* map : {doc.m_pMemMap.get(), doc.m_pMemMap2.get()}) {
      if (map == nullptr) continue;
      for (int segment = 0; segment < 256; ++segment)
        if (map->HasSegment(static_cast<uint8_t>(segment))) image[segment] = MapSegment(map, segment);
    }
    return image;
  }

 private:
  void Answer(Operator answers, const std::string& serialNumber) {
    host.SetDefaultAnswer([answers](const platform::MessageBoxRequest& request) {
      if (request.buttons == platform::Buttons::OkCancel) return platform::Answer::Ok;
      if (request.buttons != platform::Buttons::YesNo) return platform::Answer::Ok;
      // A device that stopped answering is given up at the first prompt.
      if (request.text == serial::kNotRespondingPrompt) return platform::Answer::Yes;
      if (EndsWith(request.text, kMsgLicenseQuestion)) return platform::Answer::Yes;
      return answers == Operator::RefusesCompatibility ? platform::Answer::No : platform::Answer::Yes;
    });
    host.SetDefaultModal([answers, serialNumber](platform::Window& window) {
      auto& dialog = dynamic_cast<SerialNumberDlg&>(window);
      if (answers == Operator::CancelsTheDialog) {
        dialog.m_btnCancel->UserClick();
        return;
      }
      if (dialog.m_editSerialNumber->IsEnabled() && dialog.m_editSerialNumber->GetWindowText().empty())
        dialog.m_editSerialNumber->UserSetText(serialNumber);
      dialog.m_btnOK->UserClick();
    });
  }

  std::string m_linkPath;
  SerialNumberDlgPrompt m_prompt;
};

}  // namespace e2e
