/*
 * Opens the device port for the document and, for one operation, answers its device information
 * dialog from the console, undoing both when the session ends. OpenDevicePort collects the log
 * lines written during the open so that a refusal can be explained. DeviceDialogSession installs
 * its prompt and a default modal handler, and its destructor removes them, closes the port and
 * clears the form's active flag. The other functions turn the document's device fields, the dialog
 * record and the exit status into JSON and report words.
 */
#include "cli/device_session.h"

#include <cstdio>

#include "app/update_doc.h"
#include "cli/exit_status.h"
#include "cli/log_tap.h"
#include "platform/serial/serial_port.h"
#include "platform/window/console_host.h"
#include "res/resource_ids.h"
#include "serial/device_codes.h"
#include "serial/line_settings.h"
#include "ui/device_info_texts.h"

int OpenDevicePort(CliContext& ctx, const std::string& port, std::string& reason) {
  // Collecting starts from an empty list, so only the lines the open itself logs are seen.
  ctx.log.StartCollecting();
  const uint32_t code = ctx.doc.OpenPort(OVLineSettings{}, port);
  const std::vector<std::string> logged = ctx.log.StopCollecting();
  if (code == 0) {
    // The session's destructor clears this again when it closes the port.
    ctx.form.m_bPortActive = true;
    return kExitOk;
  }
  // The document logs why a port was refused where it can tell (held by
  // another program, no permission); the code alone says only "denied".
  reason = code == platform::kErrorAccessDenied && !logged.empty() ? logged.back() : platform::SystemErrorText(code);
  ctx.err << "talvexupdate-cli: cannot open the port " << port << ": " << reason << "\n";
  return kExitNoDevice;
}

DeviceDialogSession::DeviceDialogSession(CliContext& ctx, std::ostream& show, DeviceDialogAnswers answers)
    : m_ctx(ctx), m_answers(std::move(answers)) {
  ctx.doc.m_pDeviceInfoPrompt = &m_prompt;
  if (ctx.host == nullptr) return;
  // Every other dialog is closed with Cancel, so none waits for input; the handler holds this and
  // show, which the destructor releases.
  ctx.host->SetDefaultModal([this, &show](platform::Window& window) {
    if (window.Template().id == res::IDD_SERIAL_NUMBER)
      AnswerDeviceDialog(window, m_ctx.prompter, show, m_answers, m_record);
    else
      window.EndDialog(platform::kIdCancel);
  });
}

DeviceDialogSession::~DeviceDialogSession() {
  // The handler goes first because it refers to this object and to show.
  if (m_ctx.host != nullptr) m_ctx.host->SetDefaultModal(nullptr);
  m_ctx.doc.m_pDeviceInfoPrompt = nullptr;
  m_ctx.doc.ClosePort();
  m_ctx.form.m_bPortActive = false;
}

namespace {
const char* KindOf(uint8_t lead) {
  if (lead == devcode::kNoPacket) return "64k";
  if (lead == devcode::kShortPacket) return "short";
  return "full";
}
}  // namespace

nlohmann::json DeviceJson(const COVUpdateDoc& doc, const DeviceDialogRecord& dialog) {
  using nlohmann::json;
  if (doc.m_nDeviceLead == 0) return nullptr;
  char lead[3];
  // Two uppercase hex digits, e.g. a lead of 10 gives "0A".
  std::snprintf(lead, sizeof lead, "%02X", doc.m_nDeviceLead);
  json device = {{"kind", KindOf(doc.m_nDeviceLead)}, {"lead", lead}};
  const bool packet = doc.m_nDeviceLead != devcode::kNoPacket;
  device["serial_number"] = dialog.reportedSerialNumber ? json(*dialog.reportedSerialNumber) : json(nullptr);
  device["device_type"] = packet ? StoredOrNull(doc.m_szDevType, 4) : json(nullptr);
  device["device_type_name"] = packet ? json(TypeDisplayName(doc.m_szDevType)) : json(nullptr);
  device["hardware_version"] = packet ? StoredOrNull(doc.m_szDevHardware, 3) : json(nullptr);
  device["firmware_version"] = packet ? StoredOrNull(doc.m_szDevFirmware, 4) : json(nullptr);
  json aux = json::array();
  // Without a packet the list stays an empty array, not null.
  for (int i = 0; packet && i < doc.m_nDevAuxCount; ++i) aux.push_back(StoredOrNull(doc.m_szDevAux[i], 4));
  device["auxiliary_versions"] = aux;
  return device;
}

nlohmann::json AnsweredBaudJson(const COVUpdateDoc& doc) {
  // The rate is read only when a device answered and the line settings exist.
  const bool answered = doc.m_nDeviceLead != 0 && doc.m_pDCB;
  return answered ? nlohmann::json(doc.m_pDCB->baudRate) : nlohmann::json(nullptr);
}

std::string SerialOptionProblem(const std::optional<std::string>& serial) {
  if (!serial) return {};
  const std::string problem = SerialNumberProblem(*serial);
  // Names the option, e.g. a problem P becomes "--serial P"; an empty problem passes through
  // unchanged.
  return problem.empty() ? problem : "--serial " + problem;
}

const char* OperationOutcomeText(UpdateResult result) {
  switch (result) {
    case UpdateResult::DeviceChecked: return "device read";
    case UpdateResult::SerialProgrammed: return "serial number programmed";
    case UpdateResult::SerialFailed: return "serial number not programmed";
    case UpdateResult::ConnectionError: return "no device";
    case UpdateResult::Refused:
    case UpdateResult::NotSupported: return "refused";
    case UpdateResult::WorkerStarted: return "started";
    case UpdateResult::Completed: return "completed";
    case UpdateResult::Terminated: return "terminated";
    case UpdateResult::Cancelled:
    // Cancelled, None and any value outside the enum reach the fallback below.
    case UpdateResult::None: break;
  }
  return "cancelled";
}

nlohmann::json ReasonJson(int exitStatus, const std::string& reason) {
  // A reason left over from a failed step is dropped once the status is success.
  if (exitStatus == kExitOk || reason.empty()) return nullptr;
  return reason;
}
