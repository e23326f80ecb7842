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

// What each column's worker needs: the file, the device that takes it without
// questions, and the button (mode) that starts it.
enum class Worker {
  Device,                // SendDeviceFirmware: segments FE and FF, 8 blocks
  DeviceVerifying,       // the same for versions that verify: restart wait, prelude, second pass
  Console,               // SendConsoleFirmware by the console button: segment FF in range form, 4 blocks
  LowSegments,           // SendLowSegmentsFirmware: segment 0, 3 blocks
  LowSegmentsAndDevice,  // segment 0 (1 block), restart, then the second image's FF (4 blocks)
  ConsoleAndDevice,      // FF in range form (4 blocks), restart, then the second image's FF (4 blocks)
  Unformatted,           // mode 0: the file's 66 lines as text
  SerialNumber,          // Check Device Information on a device without a serial number
};

struct WorkerSetup {
  int mode;
  std::vector<std::string> device;  // the simulator's identity
  std::string file;
};

inline std::string Header(const std::string& type, const std::string& firmware) {
  return "{DeviceType = " + type + "}\n{FirmwareVersion = " + firmware + "}\n{HardwareVersionList = A1}\n";
}

// Device firmware 4K9 below the files' 4L0: no question, and no verification.
inline WorkerSetup SetupOf(Worker worker) {
  switch (worker) {
    case Worker::Device:
      return {kModeDevice, {"--type", "QRa", "--firmware", "4K9"},
              Header("QRa", "4L0") + HexImage().Data(0xFE, 0, 0x400).Data(0xFF, 0, 0x10000, 128).End().Text()};
    case Worker::DeviceVerifying:
      return {kModeDevice, {"--type", "QRa", "--firmware", "4L1", "--restart-chatter", "10"},
              Header("QRa", "4L2") + HexImage().Data(0xFE, 0, 0x400).Data(0xFF, 0, 0x10000, 128).End().Text()};
    case Worker::Console:
      return {kModeConsole, {"--type", "QRb", "--firmware", "4K9"},
              Header("QRb", "4L0") + HexImage().Data(0xFF, 0, 0x10000, 128).End().Text()};
    case Worker::LowSegments:
      return {kModeDevice, {"--type", "VWT", "--firmware", "4K9"},
              Header("VWT", "4L0") + HexImage().Data(0, 0, 0xC000, 128).End().Text()};
    case Worker::LowSegmentsAndDevice:
      return {kModeDevice, {"--type", "ZZZ", "--firmware", "4K9", "--restart-chatter", "5"},
              Header("ZZZ", "4L0") + HexImage().Data(0, 0, 0x4000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text()};
    case Worker::ConsoleAndDevice:
      return {kModeDevice, {"--type", "VJV", "--firmware", "4K9", "--restart-chatter", "5"},
              Header("VJV", "4L0") +
                  HexImage().Data(0xFF, 0, 0x10000, 128).End().Data(0xFF, 0, 0x10000, 128).End().Text()};
    case Worker::Unformatted:
      return {kModeUnformatted, {}, Header("QRa", "4L0") + HexImage().Data(0xFF, 0, 0x400).End().Text()};
    case Worker::SerialNumber:
      return {kModeDeviceInformation, {"--type", "VWT", "--serial", "none"},
              Header("VWT", "4L0") + HexImage().Data(0, 0, 0x4000, 128).End().Text()};
  }
  return {};
}

inline const char* WorkerName(Worker worker) {
  switch (worker) {
    case Worker::Device: return "device firmware";
    case Worker::DeviceVerifying: return "device firmware, verified";
    case Worker::Console: return "console firmware";
    case Worker::LowSegments: return "low segments";
    case Worker::LowSegmentsAndDevice: return "low segments and device";
    case Worker::ConsoleAndDevice: return "console and device";
    case Worker::Unformatted: return "unformatted send";
    case Worker::SerialNumber: return "serial number";
  }
  return "?";
}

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

  // Set: the port the operation uses is this one around the opened port.
  std::function<std::unique_ptr<platform::SerialPort>(std::unique_ptr<platform::SerialPort>)> wrapPort;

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
    if (wrapPort) doc.m_hPort = wrapPort(std::move(doc.m_hPort));

    // The lines of this run alone: the log trims its oldest lines, so what was
    // there before is no prefix of what is there after a long run.
    std::string runLog;
    doc.m_logView.SetLineListener([&runLog](const std::string& line) { runLog += line + "\r\n"; });
    RunUpdate(doc, mode);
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
    doc.m_logView.SetLineListener(nullptr);
    run.log = runLog;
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
