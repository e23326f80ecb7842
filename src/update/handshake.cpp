#include "update/handshake.h"

#include <algorithm>
#include <cstring>

#include "app/device_types.h"
#include "app/update_doc.h"
#include "core/device_info_prompt.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "serial/link_messages.h"
#include "update/device_operation.h"
#include "update/operation_end.h"
#include "update/update_messages.h"

namespace {

// Takes the answer's place when the operator declines the dialog: any byte but
// 0x1C, so the handshake does not count as established. Never sent.
constexpr uint8_t kDeclinedAnswer = 0x1D;

bool IsLeadByte(uint8_t code) { return code == devcode::kShortPacket || devcode::IsFullPacketLead(code); }

// A field of the packet as text: stops early at a zero byte, always terminated.
void CopyField(char* field, int width, const uint8_t* bytes) {
  int i = 0;
  for (; i < width && bytes[i] != 0; ++i) field[i] = static_cast<char>(bytes[i]);
  std::fill(field + i, field + width + 1, '\0');
}

void CopyField(char* field, const uint8_t (&header)[kInfoHeaderSize], InfoHeaderField at) {
  CopyField(field, at.width, header + at.offset);
}

void ReadError(COVUpdateDoc& doc, const char* message) {
  platform::MessageBox(message, platform::Buttons::Ok);
  doc.m_DeviceInfo[0] = 0xFF;
}

// The operator pressed Cancel (or Ctrl+C on the command line) while the
// handshake waited: the pump between read slices lets the click through.
bool CancelRequested(const MainFormLink* form) { return form != nullptr && form->m_bCancel.load(); }

// Reads of a line that keeps talking before it is given up on.
constexpr int kMostSilenceReads = 3;

// Reads until one read time-out passes with nothing, then discards what is
// waiting. Each read takes up to a whole answer, so the wait is bounded by the
// reads and not by how slowly stray bytes trickle in; the window is kept alive
// in between, as on the user-interface thread it must be.
void WaitForSilence(platform::SerialPort& port) {
  uint8_t ignored[kLongestInfoAnswer];
  for (int reads = 0; reads < kMostSilenceReads; ++reads) {
    if (platform::Host* host = platform::GetHost(); host != nullptr && host->IsUiThread()) host->PumpEvents();
    const platform::IoResult read = port.Read(ignored, sizeof ignored);
    if (read.transferred == 0 || read.disconnected) break;
  }
  port.DiscardInput();
}

// The bytes a transfer moved, noting a device that went away: a pulled cable is
// no bad packet, and the handshake says it once at its end.
size_t Moved(const platform::IoResult& result, bool& linkLost) {
  if (result.disconnected) linkLost = true;
  return result.transferred;
}
}  // namespace

bool ReadDeviceInformation(COVUpdateDoc& doc, uint8_t lead) {
  platform::SerialPort& port = *doc.m_hPort;
  const auto read = [&](uint8_t* buffer, size_t n) { return Moved(port.Read(buffer, n), doc.m_bLinkLost); };
  if (read(doc.m_DeviceInfo, kInfoBlockSize) < kInfoBlockSize) {
    if (doc.m_bLinkLost) return false;
    ReadError(doc, kMsgNotEnoughBytes);
    return false;
  }
  unsigned sum = lead;
  if (lead == devcode::kShortPacket) {
    doc.m_szDevType[0] = '?';
    doc.m_szDevHardware[0] = '?';
    doc.m_szDevFirmware[0] = '?';
    // A short packet has no parameters: none of an earlier device may stay to be shown.
    doc.m_nDevAuxCount = 0;
    for (auto& aux : doc.m_szDevAux) std::memcpy(aux, "?\0\0", 4);
  } else {
    uint8_t header[kInfoHeaderSize] = {};
    const bool headerWhole = read(header, kInfoHeaderSize) == kInfoHeaderSize;
    if (doc.m_bLinkLost) return false;
    const int count = InfoParameterCount(header);
    if (!headerWhole || count < 0) {
      ReadError(doc, kMsgMissingParameters);
      return false;
    }
    doc.m_nDevAuxCount = std::min(count, kStoredParameters);
    uint8_t parameters[kMaxParameterBytes];
    const size_t wanted = kParameterSize * static_cast<size_t>(count);
    if (wanted > 0 && read(parameters, wanted) != wanted) {
      if (doc.m_bLinkLost) return false;
      ReadError(doc, kMsgMissingParameters);
      return false;
    }
    CopyField(doc.m_szDevType, header, kInfoDeviceType);
    CopyField(doc.m_szDevHardware, header, kInfoHardwareVersion);
    CopyField(doc.m_szDevFirmware, header, kInfoFirmwareVersion);
    for (int i = 0; i < doc.m_nDevAuxCount; ++i)
      CopyField(doc.m_szDevAux[i], kParameterSize, parameters + kParameterSize * i);
    for (uint8_t b : header) sum += b;
    for (size_t i = 0; i < wanted; ++i) sum += parameters[i];
  }
  for (int i = 0; i < kInfoBlockSize; ++i) sum += doc.m_DeviceInfo[i];
  uint8_t received = 0;
  if (read(&received, 1) == 1 && received == static_cast<uint8_t>(sum)) return true;
  if (doc.m_bLinkLost) return false;
  ReadError(doc, kMsgChecksumIncorrect);
  return false;
}

HandshakeOutcome RunHandshake(COVUpdateDoc& doc) {
  if (!doc.m_hPort) return HandshakeOutcome::Failed;
  platform::SerialPort& port = *doc.m_hPort;
  MainFormLink* form = doc.m_pView;
  if (form != nullptr) {
    form->BeginProgress(0, 6, kCaptionAttempting, 1);
    form->StepProgress(std::string());
  }
  uint8_t answer = 0;
  bool declined = false;
  doc.m_bLinkLost = false;
  const auto write = [&](const uint8_t* byte) { return Moved(port.Write(byte, 1), doc.m_bLinkLost) == 1; };
  const auto read = [&](uint8_t* byte) { return Moved(port.Read(byte, 1), doc.m_bLinkLost) == 1; };
  const uint8_t request = devcode::kRequestInfo;
  write(&request);
  // Whether the last read, or the write of the decision byte, moved its byte.
  bool lastMoved = !doc.m_bLinkLost && read(&answer);
  // Cancel is read after every read; the run's end would clear the flag, so it is kept here.
  bool cancelled = false;

  if (answer == devcode::kNoPacket && (cancelled = CancelRequested(form))) {
    // A 64k system waits for frames, not for a decision: nothing to tell it.
    answer = kDeclinedAnswer;
  } else if (answer == devcode::kNoPacket) {
    doc.m_nDeviceLead = answer;
    doc.m_b64kSystem = 1;
    doc.m_bDeviceAccepted = 1;
  } else if (IsLeadByte(answer)) {
    const uint8_t lead = answer;
    doc.m_nDeviceLead = lead;
    if (form != nullptr) {
      form->Refresh();
      // Shown as the running run's status: a second run cannot begin inside this one.
      form->StepProgress(kTextCommunicationEstablished);
    }
    for (int readErrors = 0;;) {
      uint8_t toSend = devcode::kResendPacket;
      const bool whole = ReadDeviceInformation(doc, lead);
      if (doc.m_bLinkLost) break;
      if ((cancelled = CancelRequested(form))) {
        // The device has sent its packet and waits for a decision: it ends here.
        toSend = devcode::kEnd;
        answer = kDeclinedAnswer;
        doc.m_bDeviceAccepted = 0;
      } else if (whole) {
        const uint8_t remembered = doc.m_DeviceInfo[0];
        const bool confirmed =
            doc.m_pDeviceInfoPrompt != nullptr && doc.m_pDeviceInfoPrompt->ShowDeviceInformation(doc);
        answer = confirmed ? devcode::kNoPacket : kDeclinedAnswer;
        doc.m_bDeviceAccepted = confirmed ? 1 : 0;
        declined = !confirmed;
        toSend =
            confirmed && (remembered == 0xFF || doc.m_nModeByte == devcode::kGoOn) ? doc.m_nModeByte : devcode::kEnd;
        doc.m_nModeByte = remembered;
      } else if (++readErrors >= kMaxPacketReadErrors) {
        // A device that keeps sending bad packets, or is gone, is not asked for ever.
        toSend = devcode::kEnd;
        answer = 0;
      } else {
        // What is left of the bad packet must not be read as the start of the next one.
        port.Purge();
      }
      lastMoved = write(&toSend);
      if (whole || toSend == devcode::kEnd) break;
    }
  } else if ((cancelled = CancelRequested(form))) {
    answer = 0;
  } else {
    // Any other byte, or none: one more read decides.
    lastMoved = !doc.m_bLinkLost && read(&answer);
    if ((cancelled = CancelRequested(form))) answer = kDeclinedAnswer;
    if (lastMoved && answer == devcode::kNoPacket) doc.m_nDeviceLead = answer;
  }
  if (form != nullptr) form->EndProgress();

  // A decision byte that could not be written leaves the device waiting: no success.
  if (lastMoved && answer == devcode::kNoPacket && !doc.m_bLinkLost) {
    doc.m_logView.AppendLine(kLogCommunicationEstablished);
    if (const DeviceType* type = FindDeviceType(DeviceTypeCode(doc.m_szDevType)); type != nullptr) {
      if (type->deviceFlag == DeviceFlag::VOV) doc.m_bDeviceVOV = 1;
      if (type->deviceFlag == DeviceFlag::VJV) doc.m_bDeviceVJV = 1;
      if (type->deviceFlag == DeviceFlag::ZZZ) doc.m_bDeviceZZZ = 1;
    }
    port.Purge();
    HoldControls(doc);
    return HandshakeOutcome::Established;
  }
  doc.m_DeviceInfo[0] = 0xFF;
  port.Purge();
  GiveControlsBack(doc);
  if (doc.m_bLinkLost) {
    TellOperationEnd(doc, serial::kMsgConnectionLost);
    return HandshakeOutcome::Disconnected;
  }
  return declined || cancelled ? HandshakeOutcome::Declined : HandshakeOutcome::Failed;
}

bool EstablishCommunication(COVUpdateDoc& doc) { return RunHandshake(doc) == HandshakeOutcome::Established; }

HandshakeOutcome EstablishAtEitherRate(COVUpdateDoc& doc) {
  if (!doc.m_hPort) return HandshakeOutcome::Failed;
  HandshakeOutcome outcome = HandshakeOutcome::Failed;
  for (const uint32_t baud : {kFirstAttemptBaud, kSecondAttemptBaud}) {
    // A failed attempt may have read a stray byte in place of the answer, and the
    // device's answer (a whole packet) may still be arriving after the purge:
    // read at the second rate, it would fail that attempt as well. The line is
    // let fall silent first, at the rate it was talking at. A device that gave
    // no answer costs one read time-out more, one that answered wrongly two.
    if (baud != kFirstAttemptBaud) WaitForSilence(*doc.m_hPort);
    if (!doc.m_pDCB) doc.m_pDCB = std::make_unique<platform::PortSettings>();
    doc.m_hPort->GetState(*doc.m_pDCB);
    doc.m_pDCB->baudRate = baud;
    doc.m_hPort->SetState(*doc.m_pDCB);
    outcome = RunHandshake(doc);
    // Only a failure is worth a second rate: a declined dialog is the operator's
    // answer, and a device that went away stays away.
    if (outcome != HandshakeOutcome::Failed) break;
  }
  return outcome;
}
