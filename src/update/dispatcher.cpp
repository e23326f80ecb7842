#include "update/dispatcher.h"

#include <cstdio>

#include "app/disclaimer.h"
#include "app/update_doc.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "update/device_operation.h"
#include "update/handshake.h"
#include "update/operation_end.h"
#include "update/serial_number.h"
#include "update/update_messages.h"

// The frames' checksums are the tool's own, so the device cannot notice a bad
// record: a file that fails its test is never sent, whatever the operator answers.
bool RefusesBadFile(COVUpdateDoc& doc) {
  const std::optional<COVUpdateDoc::BadRecord> bad = doc.FirstBadRecord();
  if (!bad) return false;
  char text[200];
  std::snprintf(text, sizeof text, kMsgBadFileFormat, bad->number, bad->line);
  Refuse(doc, text);
  return true;
}

// The start common to every mode: false when the operator cancelled.
bool BeginDeviceOperation(COVUpdateDoc& doc) {
  doc.m_nModeByte = devcode::kGoOn;
  const std::string disclaimer = std::string(kUpdateDisclaimer) + kMsgLicenseQuestion;
  const bool agreed = platform::MessageBox(disclaimer, platform::Buttons::YesNo, platform::Icon::Question) ==
                          platform::Answer::Yes &&
                      platform::MessageBox(kMsgConfigurationWarning, platform::Buttons::OkCancel,
                                           platform::Icon::Warning) == platform::Answer::Ok;
  if (!agreed) {
    TellOperationEnd(doc, kMsgUpdateCancelled, platform::Icon::Information);
    return false;
  }
  // The received-character event mask has no counterpart here: reads wait on the port itself.
  HoldControls(doc);
  return true;
}

const UpdateMode* FindUpdateMode(int number) {
  for (const UpdateMode& row : kUpdateModes)
    if (row.number == number) return &row;
  return nullptr;
}

const UpdateMode* FindUpdateMode(std::string_view commandName) {
  for (const UpdateMode& row : kUpdateModes)
    if (row.commandName != nullptr && commandName == row.commandName) return &row;
  return nullptr;
}

void RunUpdate(COVUpdateDoc& doc, int mode) {
  const UpdateMode* row = FindUpdateMode(mode & 0xFF);
  doc.m_nLastResult = UpdateResult::None;
  if (row != nullptr && row->sendsFile && RefusesBadFile(doc)) return;
  if (!BeginDeviceOperation(doc)) {
    doc.m_nLastResult = UpdateResult::Cancelled;
    LogOutcome(doc, OutcomeText(doc.m_nLastResult, false));
    return;
  }
  // Every operation that handshakes starts from nothing known about the device.
  if (row != nullptr && row->handshakes) ClearDeviceState(doc);
  (row != nullptr ? row->run : RunUnsupportedMode)(doc);
  // A worker logs its own outcome when it ends.
  if (doc.m_nLastResult != UpdateResult::WorkerStarted)
    LogOutcome(doc, OutcomeText(doc.m_nLastResult, doc.m_bLinkLost));
  if (doc.m_pView != nullptr) doc.m_pView->Refresh();
}

void RunUnsupportedMode(COVUpdateDoc& doc) {
  TellOperationEnd(doc, kMsgNotSupported);
  doc.m_nLastResult = UpdateResult::NotSupported;
  GiveControlsBack(doc);
}

// ---- Mode 4: Check Device Information.

void RunCheckDeviceInformation(COVUpdateDoc& doc) {
  doc.m_nModeByte = devcode::kSerialFollows;
  const HandshakeOutcome outcome = EstablishAtEitherRate(doc);
  if (outcome == HandshakeOutcome::Disconnected) {
    doc.m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack(doc);
    return;
  }
  if (outcome == HandshakeOutcome::Failed) {
    TellOperationEnd(doc, kMsgConnectionError);
    doc.m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack(doc);
    return;
  }
  if (outcome == HandshakeOutcome::Declined) {
    TellOperationEnd(doc, kMsgUpdateCancelled, platform::Icon::Information);
    doc.m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack(doc);
    return;
  }
  // A device that let the tool go on without showing anything: there is nothing
  // to report, only the controls to give back.
  if (!doc.m_bDeviceAccepted) {
    doc.m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack(doc);
    return;
  }
  doc.m_nLastResult = UpdateResult::DeviceChecked;
  if (doc.m_b64kSystem) {
    TellOperationEnd(doc, kMsg64kSystem);
    GiveControlsBack(doc);
    const uint8_t end = devcode::kEnd;
    doc.m_hPort->Write(&end, 1);
    return;
  }
  // 0xFF: the device had no serial number and the dialog put the entered one into m_DeviceInfo.
  if (doc.m_nModeByte == 0xFF) {
    if (ProgramSerialNumber(doc)) {
      TellOperationEnd(doc, kMsgSerialProgrammed);
      doc.m_nLastResult = UpdateResult::SerialProgrammed;
    } else {
      doc.m_nLastResult = UpdateResult::SerialFailed;
    }
  }
  GiveControlsBack(doc);
}
