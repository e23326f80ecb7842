#include "update/dispatcher.h"

#include <cstdio>

#include "app/disclaimer.h"
#include "app/update_doc.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "update/handshake.h"
#include "update/operation_end.h"
#include "update/update_messages.h"

void COVUpdateDoc::RunUpdate(int mode) {
  mode &= 0xFF;
  m_nLastResult = UpdateResult::None;
  const bool sendsFile = mode == kModeUnformatted || mode == kModeConsole || mode == kModeDevice;
  if (sendsFile && RefusesBadFile()) return;
  if (!BeginDeviceOperation()) {
    m_nLastResult = UpdateResult::Cancelled;
    LogOutcome(*this, OutcomeText(m_nLastResult, false));
    return;
  }
  // Every operation that talks to a device starts from nothing known about it.
  if (mode == kModeConsole || mode == kModeDevice || mode == kModeDeviceInformation) ClearDeviceState();
  switch (mode) {
    case kModeUnformatted: RunUnformattedSend(); break;
    case kModeConsole: RunConsoleUpdate(); break;
    case kModeDevice: RunDeviceUpdate(); break;
    case kModeDeviceInformation: RunCheckDeviceInformation(); break;
    default: RunUnsupportedMode(); break;
  }
  // A worker logs its own outcome when it ends.
  if (m_nLastResult != UpdateResult::WorkerStarted) LogOutcome(*this, OutcomeText(m_nLastResult, m_bLinkLost));
  if (m_pView != nullptr) m_pView->Refresh();
}

// The frames' checksums are the tool's own, so the device cannot notice a bad
// record: a file that fails its test is never sent, whatever the operator answers.
bool COVUpdateDoc::RefusesBadFile() {
  const std::optional<BadRecord> bad = FirstBadRecord();
  if (!bad) return false;
  char text[200];
  std::snprintf(text, sizeof text, kMsgBadFileFormat, bad->number, bad->line);
  Refuse(text);
  return true;
}

bool COVUpdateDoc::BeginDeviceOperation() {
  m_nModeByte = devcode::kGoOn;
  const std::string disclaimer = std::string(kUpdateDisclaimer) + kMsgLicenseQuestion;
  const bool agreed = platform::MessageBox(disclaimer, platform::Buttons::YesNo, platform::Icon::Question) ==
                          platform::Answer::Yes &&
                      platform::MessageBox(kMsgConfigurationWarning, platform::Buttons::OkCancel,
                                           platform::Icon::Warning) == platform::Answer::Ok;
  if (!agreed) {
    TellOperationEnd(*this, kMsgUpdateCancelled, platform::Icon::Information);
    return false;
  }
  // The received-character event mask has no counterpart here: reads wait on the port itself.
  HoldControls();
  return true;
}

void COVUpdateDoc::RunUnsupportedMode() {
  TellOperationEnd(*this, kMsgNotSupported);
  m_nLastResult = UpdateResult::NotSupported;
  GiveControlsBack();
}

// ---- Mode 4: Check Device Information.

void COVUpdateDoc::RunCheckDeviceInformation() {
  m_nModeByte = devcode::kSerialFollows;
  const HandshakeOutcome outcome = EstablishAtEitherRate();
  if (outcome == HandshakeOutcome::Disconnected) {
    m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack();
    return;
  }
  if (outcome == HandshakeOutcome::Failed) {
    TellOperationEnd(*this, kMsgConnectionError);
    m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack();
    return;
  }
  if (outcome == HandshakeOutcome::Declined) {
    TellOperationEnd(*this, kMsgUpdateCancelled, platform::Icon::Information);
    m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack();
    return;
  }
  // A device that let the tool go on without showing anything: there is nothing
  // to report, only the controls to give back.
  if (!m_bDeviceAccepted) {
    m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack();
    return;
  }
  m_nLastResult = UpdateResult::DeviceChecked;
  if (m_b64kSystem) {
    TellOperationEnd(*this, kMsg64kSystem);
    GiveControlsBack();
    const uint8_t end = devcode::kEnd;
    m_hPort->Write(&end, 1);
    return;
  }
  // 0xFF: the device had no serial number and the dialog put the entered one into m_DeviceInfo.
  if (m_nModeByte == 0xFF) {
    if (ProgramSerialNumber()) {
      TellOperationEnd(*this, kMsgSerialProgrammed);
      m_nLastResult = UpdateResult::SerialProgrammed;
    } else {
      m_nLastResult = UpdateResult::SerialFailed;
    }
  }
  GiveControlsBack();
}
